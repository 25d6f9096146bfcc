#pragma once

#include "catalogue/Catalogue.h"

#include <QString>

#include <vector>

namespace browse {

// The captions of the menu entries that list the sections of a profile
// section: a blank and its "Sekce<n>", for 1 to its "Pocet sekci" (at most 14).
std::vector<QString> sectionEntries(const Catalogue &catalogue, const QString &section);

} // namespace browse
