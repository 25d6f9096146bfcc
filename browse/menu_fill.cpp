#include "app/controls.h"
#include "browse/browse.h"
#include "catalogue/Module2.h"
#include "catalogue/paths.h"

#include <algorithm>

namespace browse {

QString mediumSection(Medium medium)
{
    switch (medium) {
    case Medium::CD:
        return QStringLiteral("CD");
    case Medium::DVD:
        return QStringLiteral("DVD");
    case Medium::Casopis:
        break;
    }
    return QStringLiteral("Casopis");
}

QString mediumName(Medium medium)
{
    return medium == Medium::Casopis ? QStringLiteral("Časopis") : mediumSection(medium);
}

QString indexValue(const QString &section, const QString &key, const QString &def)
{
    return Module2::CtiHodnotu(section, key, def, 5000, Paths::indexPath());
}

bool wholeNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

void listSections(MenuControls &c, const QString &section)
{
    // A count that is missing or no whole number lists nothing; the menu
    // has room for 14 entries.
    qint64 count = 0;
    if (!wholeNumber(indexValue(section, QStringLiteral("Pocet sekci"), QString()), &count))
        count = 0;
    count = std::clamp<qint64>(count, 0, 14);
    for (int i = 1; i <= count; ++i) {
        c.lbl[i]->setText(QLatin1Char(' ') + indexValue(section, QStringLiteral("Sekce%1").arg(i), QString()));
        c.lbl[i]->show();
        c.img1[i]->show();
    }
}

void chooseMedium(MenuControls &c, BrowseState &state, Medium medium)
{
    const QString section = mediumSection(medium);
    for (int i = 1; i <= 14; ++i) {
        c.lbl[i]->hide();
        c.img1[i]->hide();
    }
    listSections(c, section);
    state.Koren = mediumName(medium);
    state.Zdroj = section;
}

} // namespace browse
