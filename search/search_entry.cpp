#include "search/search.h"

namespace search {

Start enter(WindowState s, const Entry &entry)
{
    s.count = 0;
    if (entry.text == QLatin1String("*") && entry.medium) {
        s.barShown = true;
        return {std::move(s), Work::Listing};
    }
    if (entry.text.isEmpty()) {
        // "Nenalezeno!" stands in the results table's place and goes with it.
        s.resultsTable = false;
        s.notFound = false;
        s.prompt = QStringLiteral("Zadejte hledaný text!");
        s.promptShown = true;
        return {std::move(s), Work::None};
    }
    return {std::move(s), Work::Search};
}

} // namespace search
