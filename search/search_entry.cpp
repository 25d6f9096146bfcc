/*
 * Turns one Enter into what the search asks for and the first state to show. options() takes the
 * match from the loose box, and the media from the box of every medium or else from the checked
 * button. enter() zeroes the count, then picks the listing, the prompt or the search.
 */
#include "search/search.h"

namespace search {

searchcore::SearchOptions Entry::options() const
{
    const searchcore::Match match = loose ? searchcore::Match::Loose : searchcore::Match::Exact;
    if (allMedia)
        return searchcore::SearchOptions::allMedia(match);
    searchcore::SearchOptions options;
    options.match = match;
    if (medium)
        options.media[size_t(*medium)] = true;
    return options;
}

Start enter(WindowState s, const Entry &entry)
{
    s.count = 0;
    // A lone "*" lists only while the options name a medium; with none, the text is not empty, so
    // it falls through to an ordinary search.
    if (entry.text == QLatin1String("*") && entry.options().mediaCount() > 0) {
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
