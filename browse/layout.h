#pragma once

#include "state/WindowState.h"

#include <QString>

namespace browse {

// The section table's layout for section n of list section L, laid out
// before its records load: column widths, the header row from
// "Sloupec<n>_<c>" and bold header cells. A table of 3 columns gets widths
// 4000/1000/1000 twips, any other count 4800/1500.
TableSpec Zarovnani(int columns, const QString &L, qint64 n);

// After the records are loaded: every data cell left-aligned.
TableSpec Zarovnani1();

} // namespace browse
