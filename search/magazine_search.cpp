// The magazine search: every section of "Casopis", in order.
#include "search/search_steps.h"

#include "app/Grid.h"
#include "app/controls.h"

#include <QLineEdit>

namespace search {

void Casopis(MenuControls &c)
{
    using namespace detail;
    c.Seznam->setRows(1);
    const Needle needle(c.txtHledat->text());
    const QString section = QStringLiteral("Casopis");
    // A missing or non-numeric count searches no section. A section whose
    // record file cannot be opened or read (the " speciál" entry names none)
    // is passed over: the search goes on with the next one.
    const qint64 count = sectionCount(section);
    for (qint64 n = 1; n <= count; ++n)
        searchSection(c, section, n, needle, NormalWidths, QStringLiteral("Strana:"));
    closeSearch(c, Ending::Normal);
}

} // namespace search
