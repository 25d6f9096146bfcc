#include "browse/browse.h"

#include "browse/menu.h"
#include "catalogue/index.h"

namespace browse {

std::vector<QString> sectionEntries(const Catalogue &catalogue, const QString &section)
{
    // A count that is missing or no whole number lists nothing; the menu
    // has room for 14 entries.
    const qint64 count = Index::sectionCount(catalogue, section, QString(), 14);
    std::vector<QString> captions;
    for (int i = 1; i <= count; ++i)
        captions.push_back(QLatin1Char(' ') + Index::sectionName(catalogue, section, i));
    return captions;
}

WindowState chooseMedium(WindowState state, const Catalogue &catalogue, Medium medium)
{
    const QString section = Index::mediumSection(medium);
    state.listEntries(sectionEntries(catalogue, section));
    state.browse.Koren = Index::mediumName(medium);
    state.browse.Zdroj = section;
    return state;
}

} // namespace browse
