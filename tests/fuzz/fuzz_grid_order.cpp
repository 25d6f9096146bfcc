// The grid's text order against the Czech collator.
//
// Input: windows-1250 cells, one a line (a tab inside a cell counts as a
// blank). The cells go into a two-column row store with their input number
// beside them and are sorted by the first column. Afterwards every two
// neighbours are in the order of QCollator (Czech), and neighbours that the
// collator holds equal are in their input order. Cells that read as numbers
// sort before every text by their value and are left out.

#include "catalogue/codepage.h"
#include "core/GridSortKey.h"
#include "core/RowSort.h"
#include "core/RowStore.h"
#include "fuzz_support.h"

#include <QCollator>
#include <QLocale>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QCollator collator{QLocale(QLocale::Czech)};
    const QByteArrayView all(reinterpret_cast<const char *>(data), qsizetype(size));

    RowStore model;
    model.setCols(2);
    QList<QString> cells;
    for (qsizetype start = 0; start <= all.size() && cells.size() < 200;) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        QByteArray cell = all.sliced(start, end - start).toByteArray().replace('\t', ' ');
        start = end + 1;
        if (gridsort::readsAsNumber(cell))
            continue;
        model.appendLine(QByteArrayView(cell + '\t' + QByteArray::number(cells.size())));
        cells.append(cp1250::decode(cell));
    }
    model.reorder(rowsort::sortedOrder(model, 0));

    for (int r = 2; r < model.rows(); ++r) {
        const int a = model.text(r - 1, 1).toInt();
        const int b = model.text(r, 1).toInt();
        FUZZ_CHECK(model.text(r - 1, 0) == cells[a] && model.text(r, 0) == cells[b], "rows keep their cells");
        const int c = collator.compare(cells[a], cells[b]);
        if (c > 0 || (c == 0 && a > b))
            std::fprintf(stderr, "sorted %s (cell %d) before %s (cell %d); collator says %d\n",
                         fuzz::hex(fuzz::str(cp1250::encode(cells[a]))).c_str(), a,
                         fuzz::hex(fuzz::str(cp1250::encode(cells[b]))).c_str(), b, c);
        FUZZ_CHECK(c <= 0, "neighbours in the collator's order");
        FUZZ_CHECK(c != 0 || a < b, "cells the collator holds equal keep their input order");
    }
    return 0;
}
