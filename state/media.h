#pragma once

#include "catalogue/index.h"

#include <iterator>

// What the window makes of each medium beside what the catalogue stores of
// it (Index::MediumTable): the function key that chooses its tab and the
// words a screen reader says of a search in it. One row a medium, at the
// index of its Medium value.
struct MediumView
{
    Medium medium;
    int functionKey;        // F<n> chooses its tab
    const char *searchedIn; // UTF-8; where a search looked, as the screen reader tells it
};

inline constexpr MediumView MediumViews[] = {
    {Medium::Casopis, 2, "v časopise"},
    {Medium::CD, 3, "na cd"},
    {Medium::DVD, 4, "na dvd"},
};
static_assert(std::size(MediumViews) == std::size(Index::MediumTable), "one view for each medium");
static_assert(
    [] {
        for (size_t i = 0; i < std::size(MediumViews); ++i) {
            if (MediumViews[i].medium != Medium(i))
                return false;
        }
        return true;
    }(),
    "each medium's view stands at the index of its Medium value");

constexpr const MediumView &view(Medium medium)
{
    return MediumViews[size_t(medium)];
}
