// The disc searches. A disc's special sections are reached only through the
// recovery: the first of the disc's own sections whose record file cannot be
// opened or read (its " speciál" entry names no file) is searched in the
// form of the special sections, and the search then goes on with the
// sections after it.
#include "search/search_steps.h"

#include "app/Grid.h"
#include "app/controls.h"

#include <QLineEdit>

namespace search {
namespace {

using namespace detail;

constexpr ColumnWidths ResumedWidths{3000, 1000, 1000, 2000};

struct Disc
{
    QString normal;  // profile section of the disc's own sections
    QString special; // profile section of its special sections
    ColumnWidths specialWidths;
};

// Runs the special pass and the resumed pass after the normal pass failed
// at the section stored in Hledat's Tag. A record file that fails now is
// passed over; the recovery is not entered again.
void recover(MenuControls &c, const Disc &disc, const Needle &needle)
{
    const QString verze = QStringLiteral("Verze:");
    const qint64 specials = sectionCount(disc.special);
    for (qint64 n = 1; n <= specials; ++n)
        searchSection(c, disc.special, n, needle, disc.specialWidths, verze);

    const qint64 resumeFrom = c.Hledat->Tag().toLongLong() + 1;
    const qint64 count = sectionCount(disc.normal);
    for (qint64 n = resumeFrom; n <= count; ++n)
        searchSection(c, disc.normal, n, needle, ResumedWidths, verze);
}

void searchDisc(MenuControls &c, const Disc &disc)
{
    c.Seznam->setRows(1);
    const Needle needle(c.txtHledat->text());
    const QString verze = QStringLiteral("Verze:");
    // A missing or non-numeric count searches no section.
    const qint64 count = sectionCount(disc.normal);
    for (qint64 n = 1; n <= count; ++n) {
        // The resume point, for the recovery.
        c.Hledat->setTag(QString::number(n));
        if (!searchSection(c, disc.normal, n, needle, NormalWidths, verze)) {
            recover(c, disc, needle);
            closeSearch(c, Ending::Recovery);
            return;
        }
    }
    closeSearch(c, Ending::Normal);
}

} // namespace

void CD(MenuControls &c)
{
    searchDisc(c, {QStringLiteral("CD"), QStringLiteral("CD Special"), {3500, 1000, 1000, 1500}});
}

void DVD(MenuControls &c)
{
    searchDisc(c, {QStringLiteral("DVD"), QStringLiteral("DVD Special"), {3000, 1000, 1000, 2000}});
}

} // namespace search
