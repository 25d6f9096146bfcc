// The row store and the generic sort without widgets: cells, columns cut at
// the right, owner bits that go with their rows, and the sort order that
// both the window and the command-line search use.
#include "core/GridSortKey.h"
#include "core/RowSort.h"
#include "core/RowStore.h"

#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

QStringList column(const RowStore &store, int col)
{
    QStringList cells;
    for (int r = 1; r < store.rows(); ++r)
        cells << store.text(r, col);
    return cells;
}

// Cell n of a long mixed column: numbers, Czech words, long shared
// beginnings (past the sort's first key chunk), repeats, characters that
// expand in the collation, and text that windows-1250 cannot hold.
QString mixedCell(quint32 n)
{
    static const QStringList words{"Šachy", "sachy",  "Čert",    "cert", "chata", "hrad", "Hrad", "Žába",
                                   "ábel",  "Straße", "Strasse", "日本", "",      " 12 ", "1e3"};
    quint32 x = n * 2654435761u;
    x ^= x >> 13;
    switch (x % 5) {
    case 0:
        return QString::number(x % 1000);
    case 1:
        return words[int((x >> 8) % quint32(words.size()))];
    case 2:
        return QStringLiteral("Společný dlouhý začátek názvu %1").arg((x >> 8) % 50);
    case 3:
        return words[int((x >> 8) % quint32(words.size()))] + QLatin1Char(' ') +
               QString::number((x >> 16) % 7);
    default:
        return QStringLiteral("Hra %1").arg((x >> 8) % 300);
    }
}

} // namespace

class TestRowStore : public QObject
{
    Q_OBJECT

private slots:
    void cellsAndColumns();
    void sortOrder_data();
    void sortOrder();
    void bitsGoWithTheirRows();
    void sortOfManyRows_data();
    void sortOfManyRows();
    void appendedRowsKeepTheirCells();
};

void TestRowStore::cellsAndColumns()
{
    RowStore store;
    store.setCols(3);
    store.appendLine(QByteArrayView("a\tb\tc\td"));
    store.appendLine(QStringLiteral("Ωmega\tx"));  // no windows-1250 byte for Ω
    store.appendLine(QByteArrayView("\xe8\x61j")); // "čaj"
    QCOMPARE(store.rows(), 4);
    QCOMPARE(store.text(1, 2), QStringLiteral("c"));
    QCOMPARE(store.text(1, 3), QString()); // the fourth field was dropped
    QCOMPARE(store.text(2, 0), QStringLiteral("Ωmega"));
    QCOMPARE(store.text(3, 0), QStringLiteral("čaj"));

    store.setText(3, 2, QStringLiteral("tab\there")); // the row keeps strings now
    QCOMPARE(store.text(3, 2), QStringLiteral("tab\there"));
    QCOMPARE(store.text(3, 0), QStringLiteral("čaj"));

    store.setCols(1);
    store.setCols(3);
    QCOMPARE(store.text(1, 0), QStringLiteral("a"));
    QCOMPARE(store.text(1, 1), QString());
    store.setRows(2);
    QCOMPARE(column(store, 0), QStringList{"a"});
}

void TestRowStore::sortOrder_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("numbers first, by value")
        << QStringList{"b", "10", "a", "2", " 3 "} << false << QStringList{"2", " 3 ", "10", "a", "b"};
    QTest::newRow("czech letters") << QStringList{"d", "ch", "h", "č", "c", "i"} << false
                                   << QStringList{"c", "č", "d", "h", "ch", "i"};
    QTest::newRow("descending") << QStringList{"a", "c", "b"} << true << QStringList{"c", "b", "a"};
    QTest::newRow("long common prefix")
        << QStringList{"abcdefghijklmnopqrstuvwxyz2", "abcdefghijklmnopqrstuvwxyz1"} << false
        << QStringList{"abcdefghijklmnopqrstuvwxyz1", "abcdefghijklmnopqrstuvwxyz2"};
}

void TestRowStore::sortOrder()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, descending);
    QFETCH(QStringList, sorted);

    RowStore store;
    for (const QString &cell : cells)
        store.appendLine(cell);
    store.reorder(rowsort::sortedOrder(store, 0, descending));
    QCOMPARE(column(store, 0), sorted);
}

void TestRowStore::bitsGoWithTheirRows()
{
    // Equal cells keep their order, and each row's bits and other cells go
    // with it.
    RowStore store;
    const QStringList lines{"b\t1", "a\t2", "b\t3", "a\t4"};
    for (const QString &line : lines)
        store.appendLine(line);
    for (int r = 1; r <= 4; ++r)
        store.setCellBits(r, 1, quint8(r % 4));
    store.reorder(rowsort::sortedOrder(store, 0));
    QCOMPARE(column(store, 1), (QStringList{"2", "4", "1", "3"}));
    QCOMPARE(store.cellBits(1, 1), quint8(2));
    QCOMPARE(store.cellBits(2, 1), quint8(0));
    QCOMPARE(store.cellBits(3, 1), quint8(1));
    QCOMPARE(store.cellBits(4, 1), quint8(3));
}

void TestRowStore::sortOfManyRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("descending");
    // Below and above the size from which the sort runs on two threads: the
    // order is the same either way.
    QTest::newRow("one thread") << 3000 << false;
    QTest::newRow("two threads") << 120000 << false;
    QTest::newRow("two threads, descending") << 120000 << true;
}

void TestRowStore::sortOfManyRows()
{
    QFETCH(int, rows);
    QFETCH(bool, descending);

    RowStore store;
    std::vector<QString> cells;
    std::vector<QByteArray> first;
    std::vector<QByteArray> full;
    for (int i = 0; i < rows; ++i) {
        cells.push_back(mixedCell(quint32(i)));
        store.appendLine(cells.back());
        first.push_back(gridsort::sortKey(cells.back(), gridsort::Levels::First));
        full.push_back(gridsort::sortKey(cells.back()));
    }
    // The order the sort promises: first-level keys, then the full keys (or
    // the collator where a character expands), then the rows' own order.
    std::vector<quint32> expected(static_cast<size_t>(rows));
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(), [&](quint32 a, quint32 b) {
        int c = first[a] < first[b] ? -1 : (first[b] < first[a] ? 1 : 0);
        if (c == 0 && cells[a] != cells[b]) {
            if (gridsort::hasExpansion(QStringView(cells[a])) ||
                gridsort::hasExpansion(QStringView(cells[b])))
                c = gridsort::compareTexts(cells[a], cells[b]);
            else
                c = full[a] < full[b] ? -1 : (full[b] < full[a] ? 1 : 0);
        }
        return descending ? c > 0 : c < 0;
    });
    const std::vector<quint32> order = rowsort::sortedOrder(store, 0, descending);
    QCOMPARE(order.size(), expected.size());
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != expected[i])
            QFAIL(qPrintable(QStringLiteral("place %1: row %2 (\"%3\"), expected row %4 (\"%5\")")
                                 .arg(i)
                                 .arg(order[i])
                                 .arg(cells[order[i]])
                                 .arg(expected[i])
                                 .arg(cells[expected[i]])));
}

void TestRowStore::appendedRowsKeepTheirCells()
{
    // Rows moved from another store keep their cells, wide rows among them,
    // and their bits; the other store keeps its header alone.
    RowStore store;
    store.setCols(4);
    store.setText(0, 0, "Název:");
    store.appendLine(QStringLiteral("a\t1\t2\tx"));
    RowStore other;
    other.setCols(5);
    other.setText(0, 0, "jiný");
    other.appendLine(QStringLiteral("b\t3\t4\ty\tnavíc"));
    other.appendLine(QStringLiteral("日本\t5"));
    other.setCellBits(1, 2, 3);
    for (int i = 0; i < 5000; ++i)
        other.appendLine(QStringLiteral("řádek %1\t%1").arg(i));
    store.appendRows(other);

    QCOMPARE(store.rows(), 5004);
    QCOMPARE(store.cols(), 4);
    QCOMPARE(store.text(0, 0), QStringLiteral("Název:"));
    QCOMPARE(store.text(1, 3), QStringLiteral("x"));
    QCOMPARE(store.text(2, 3), QStringLiteral("y"));
    QCOMPARE(store.text(2, 4), QString());
    QCOMPARE(store.cellBits(2, 2), quint8(3));
    QCOMPARE(store.text(3, 0), QStringLiteral("日本"));
    QCOMPARE(store.text(5003, 0), QStringLiteral("řádek 4999"));
    QCOMPARE(other.rows(), 1);
    QCOMPARE(other.text(0, 0), QStringLiteral("jiný"));

    // Both stay usable: rows written after the move land where they should.
    store.appendLine(QStringLiteral("z\t9"));
    store.setText(3, 0, QStringLiteral("přepsáno"));
    other.appendLine(QStringLiteral("c\t7"));
    QCOMPARE(store.text(5004, 0), QStringLiteral("z"));
    QCOMPARE(store.text(3, 0), QStringLiteral("přepsáno"));
    QCOMPARE(store.text(5003, 1), QStringLiteral("4999"));
    QCOMPARE(other.text(1, 0), QStringLiteral("c"));
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "test_rowstore.moc"
