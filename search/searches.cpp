// The magazine search and the disc searches, as the window runs them.
#include "search/search_steps.h"

namespace search {

void Casopis(MenuControls &c)
{
    detail::runSearch(c, Medium::Casopis);
}

void CD(MenuControls &c)
{
    detail::runSearch(c, Medium::CD);
}

void DVD(MenuControls &c)
{
    detail::runSearch(c, Medium::DVD);
}

} // namespace search
