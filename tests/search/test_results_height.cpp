// The results table is sized to its rows: 245 twips a row with the header
// row, at most 5535 twips, and then with a vertical scroll bar.
//
// Fixture search_sizes: the magazine's section holds "Kus 01" to "Kus 21"
// and "Poslední", 22 records; the CD's holds 21, the DVD's one. Every record
// holds "/05".
#include "searchwindow.h"

#include <QScrollBar>

using namespace searchtest;

class TestResultsHeight : public QObject
{
    Q_OBJECT

private slots:
    void height_data();
    void height();
};

void TestResultsHeight::height_data()
{
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("twips");
    QTest::addColumn<bool>("scrollBar");

    QTest::newRow("search, 1 hit") << Disc::Casopis << "Kus 01" << 1 << 490 << false;
    QTest::newRow("search, 21 hits") << Disc::Casopis << "Kus" << 21 << 5390 << false;
    QTest::newRow("search, 22 hits") << Disc::Casopis << "/05" << 22 << 5535 << true;
    QTest::newRow("search, no hit") << Disc::Casopis << "Nic" << 0 << 245 << false;
    QTest::newRow("CD search, 21 hits") << Disc::CD << "Demo" << 21 << 5390 << false;
    QTest::newRow("listing, 1 record") << Disc::DVD << "*" << 1 << 490 << false;
    QTest::newRow("listing, 21 records") << Disc::CD << "*" << 21 << 5390 << false;
    QTest::newRow("listing, 22 records") << Disc::Casopis << "*" << 22 << 5535 << true;
}

void TestResultsHeight::height()
{
    QFETCH(Disc, medium);
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, twips);
    QFETCH(bool, scrollBar);

    SearchWindow w("search_sizes");
    // A table that had to scroll before must lose its scroll bar again.
    w.search(Disc::Casopis, "/05");
    w.search(medium, text);
    if (QTest::currentTestFailed())
        return;
    Grid *t = w.table();
    QCOMPARE(t->Rows() - 1, rows);
    QCOMPARE(w.c().lblPolozek->text(), QString::number(rows));
    QCOMPARE(t->Height(), twips);
    QCOMPARE(t->height(), twipsToPixels(twips));
    QCOMPARE(t->ScrollBars(), scrollBar ? 2 : 0);
    if (rows > 0) {
        QVERIFY(t->isVisible());
        QCOMPARE(t->verticalScrollBar()->isVisible(), scrollBar);
        QVERIFY(!t->horizontalScrollBar()->isVisible());
    }
}

QTEST_MAIN(TestResultsHeight)
#include "test_results_height.moc"
