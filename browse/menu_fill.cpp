#include "controls/controls.h"
#include "browse/browse.h"
#include "catalogue/index.h"

namespace browse {

void listSections(MenuControls &c, const QString &section)
{
    // A count that is missing or no whole number lists nothing; the menu
    // has room for 14 entries.
    const qint64 count = Index::sectionCount(section, QString(), 14);
    for (int i = 1; i <= count; ++i) {
        c.lbl[i]->setText(QLatin1Char(' ') + Index::sectionName(section, i));
        c.lbl[i]->show();
        c.img1[i]->show();
    }
}

void chooseMedium(MenuControls &c, BrowseState &state, Medium medium)
{
    const QString section = Index::mediumSection(medium);
    for (int i = 1; i <= 14; ++i) {
        c.lbl[i]->hide();
        c.img1[i]->hide();
    }
    listSections(c, section);
    state.Koren = Index::mediumName(medium);
    state.Zdroj = section;
}

} // namespace browse
