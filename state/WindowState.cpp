/*
 * Fills the menu's captions and keeps the bar's value within 0 and its maximum.
 */
#include "state/WindowState.h"

#include <algorithm>

void WindowState::listEntries(const std::vector<QString> &captions)
{
    entriesShown = int(captions.size());
    for (int i = 1; i <= entriesShown; ++i)
        entries[size_t(i)] = captions[size_t(i - 1)];
}

void BarState::setMax(int m)
{
    max = std::max(m, 0);
    // Lowering the maximum pulls the value down with it.
    value = std::min(value, max);
}

void BarState::show(qint64 v)
{
    value = int(std::clamp<qint64>(v, 0, max));
}
