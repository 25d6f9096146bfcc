#pragma once

#include <QString>

class Menu;

// What a reader does with the window's tables beyond looking: the sort by
// a column a header click asks for (on the worker, see steps::sortTable),
// "Uložit jako…" through the file dialog, and what screen readers hear of
// a selection, a copy and a jump.
namespace tableactions {

void install(Menu &menu);

// "Vybráno 195 řádků", "Zkopírován 1 řádek": verb is the participle's
// stem ("Vybrán", "Zkopírován").
QString rowsSaid(const char *verb, qint64 count);

} // namespace tableactions
