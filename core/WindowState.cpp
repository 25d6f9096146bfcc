/*
 * Copies the captions into entries from index 1 on and leaves entry 0 as it is.
 */
#include "core/WindowState.h"

void WindowState::listEntries(const std::vector<QString> &captions)
{
    entriesShown = int(captions.size());
    for (int i = 1; i <= entriesShown; ++i)
        entries[size_t(i)] = captions[size_t(i - 1)];
}
