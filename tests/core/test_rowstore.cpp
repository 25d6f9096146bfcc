// The row store and the generic sort without widgets: cells, columns cut at
// the right, owner bits that go with their rows, and the sort order that
// both the window and the command-line search use.
#include "core/RowSort.h"
#include "core/RowStore.h"

#include <QTest>

namespace {

QStringList column(const RowStore &store, int col)
{
    QStringList cells;
    for (int r = 1; r < store.rows(); ++r)
        cells << store.text(r, col);
    return cells;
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

QTEST_GUILESS_MAIN(TestRowStore)
#include "test_rowstore.moc"
