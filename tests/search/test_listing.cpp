// The full listing of a medium for a lone "*": its rows, headers, widths,
// alignment, count and the progress bar's maximum.
//
// Fixture search_listing: the magazine has Recenze (two records, a line of
// blanks and an empty line), Chybí (its record file is missing) and Návody
// (a record with the same title as one in Recenze, a line without tabs and
// one with five fields). The CD's only section has an empty record file.
// The DVD has Hry (two records) and Dema (one).
#include "searchwindow.h"

using namespace searchtest;

class TestListing : public QObject
{
    Q_OBJECT

private slots:
    void listing_data();
    void listing();
    void listingWithoutRowsKeepsHeaders();
    void firstListingWithoutRows();
    void countCaptionAfterSearch();
    void listingReplacesEarlierRows();
};

void TestListing::listing_data()
{
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("rows"); // every cell, in the order shown
    QTest::addColumn<QString>("column2");
    QTest::addColumn<int>("barMax");

    // Counts: Polozek1=3, Polozek2=5, Polozek3="2abc" (2), Polozek15=10.
    QTest::newRow("magazine")
        << Disc::Casopis << QStringList()
        << QStringList{"   |||Recenze",         "Baldur's Gate|3/01|15|Návody", "Doom III|1/05|12|Recenze",
                       "Krátký řádek|||Návody", "Mafia|9/02|20|Recenze",        "Mafia|10/02|44|Návody"}
        << "Strana:" << 20;
    // Polozek0=7 counts for the DVD only; Polozek16=100 counts for nobody.
    QTest::newRow("DVD") << Disc::DVD << QStringList()
                         << QStringList{"Alfa hra|1/05|plná|Hry", "Beta demo|2/05|0.9|Dema",
                                        "Hvězdička *|2/05|1.0|Hry"}
                         << "Verze:" << 10;
    QTest::newRow("DVD without Polozek0")
        << Disc::DVD << QStringList{"del DVD/Polozek0"}
        << QStringList{"Alfa hra|1/05|plná|Hry", "Beta demo|2/05|0.9|Dema", "Hvězdička *|2/05|1.0|Hry"}
        << "Verze:" << 3;
    // Counts: Polozek1="x" (0), Polozek2=4 though there is no section 2.
    QTest::newRow("CD with an empty record file")
        << Disc::CD << QStringList() << QStringList() << QString() << 4;
    QTest::newRow("magazine with counts far above the records")
        << Disc::Casopis << QStringList{"set Casopis/Polozek1=2147483647", "set Casopis/Polozek3=2147483647"}
        << QStringList{"   |||Recenze",         "Baldur's Gate|3/01|15|Návody", "Doom III|1/05|12|Recenze",
                       "Krátký řádek|||Návody", "Mafia|9/02|20|Recenze",        "Mafia|10/02|44|Návody"}
        << "Strana:" << 2147483647;
    // A missing count lists one section.
    QTest::newRow("DVD count missing")
        << Disc::DVD << QStringList{"del DVD/Pocet sekci"}
        << QStringList{"Alfa hra|1/05|plná|Hry", "Hvězdička *|2/05|1.0|Hry"} << "Verze:" << 10;
}

void TestListing::listing()
{
    QFETCH(Disc, medium);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, rows);
    QFETCH(QString, column2);
    QFETCH(int, barMax);

    SearchWindow w("search_listing");
    w.edit(edits);
    SEARCH(w, medium, "*");
    Grid *t = w.table();

    QCOMPARE(w.dataRows(), rows);
    QVERIFY(t->isVisible());
    QVERIFY(!w.c().lblNenalezeno->isVisible());
    QVERIFY(w.c().lblPolozek->isVisible());
    QCOMPARE(w.c().lblPolozek->text(), QString::number(rows.size()));
    QVERIFY(w.c().lblPolozeks->isVisible());
    QCOMPARE(w.c().lblPolozeks->text(), QString("Celkem položek:"));
    QCOMPARE(t->Height(), int(rows.size() + 1) * 245);
    QCOMPARE(t->ScrollBars(), 0);

    QCOMPARE(w.c().Bar->Max(), barMax);
    QCOMPARE(w.c().Bar->Value(), 0);
    QVERIFY(!w.c().Bar->isVisible());

    if (!rows.isEmpty()) {
        QCOMPARE(w.row(0), (QStringList{"Název:", "Číslo ZK:", column2, "Sekce:"}));
        QCOMPARE(w.widths(), (QList<int>{3250, 900, 680, 2150}));
    }
    // The header row is aligned with the data rows; no cell is made bold.
    for (int r = 0; r < t->Rows(); ++r) {
        QCOMPARE(t->cellAlignment(r, 0), 1);
        QCOMPARE(t->cellAlignment(r, 1), 4);
        QCOMPARE(t->cellAlignment(r, 2), 4);
        QCOMPARE(t->cellAlignment(r, 3), 1);
        for (int col = 0; col < t->Cols(); ++col)
            QVERIFY(!t->cellFontBold(r, col));
    }
}

// A listing that adds no row leaves the header texts, widths and bold cells
// of the search before it, and aligns the header row.
void TestListing::listingWithoutRowsKeepsHeaders()
{
    SearchWindow w("search_listing");
    SEARCH(w, Disc::DVD, "demo");
    QCOMPARE(w.row(0), (QStringList{"Název článku:", "Číslo ZK:", "Verze:", "Sekce:"}));

    SEARCH(w, Disc::CD, "*");
    Grid *t = w.table();
    QCOMPARE(t->Rows(), 1);
    QVERIFY(t->isVisible());
    QCOMPARE(w.row(0), (QStringList{"Název článku:", "Číslo ZK:", "Verze:", "Sekce:"}));
    QCOMPARE(w.widths(), (QList<int>{3250, 900, 680, 2150}));
    QVERIFY(t->cellFontBold(0, 0));
    QVERIFY(t->cellFontBold(0, 1));
    QVERIFY(t->cellFontBold(0, 2));
    QCOMPARE(t->cellAlignment(0, 0), 1);
    QCOMPARE(t->cellAlignment(0, 1), 4);
    QCOMPARE(t->cellAlignment(0, 2), 4);
    QCOMPARE(t->cellAlignment(0, 3), 1);
    QCOMPARE(w.c().lblPolozek->text(), QString("0"));
    QCOMPARE(w.c().lblPolozeks->text(), QString("Celkem položek:"));
    QCOMPARE(t->Height(), 245);
}

// Before any search the table has three columns; a listing without rows
// aligns those and leaves the table as it is.
void TestListing::firstListingWithoutRows()
{
    SearchWindow w("search_listing");
    SEARCH(w, Disc::CD, "*");
    Grid *t = w.table();
    QVERIFY(t->isVisible());
    QCOMPARE(t->Rows(), 1);
    QCOMPARE(t->Cols(), 3);
    QCOMPARE(t->cellAlignment(0, 0), 1);
    QCOMPARE(t->cellAlignment(0, 1), 4);
    QCOMPARE(t->cellAlignment(0, 2), 4);
    QCOMPARE(w.c().lblPolozek->text(), QString("0"));
}

void TestListing::countCaptionAfterSearch()
{
    SearchWindow w("search_listing");
    SEARCH(w, Disc::Casopis, "Mafia");
    QCOMPARE(w.c().lblPolozeks->text(), QString("Nalezeno položek:"));
    QCOMPARE(w.c().lblPolozek->text(), QString("2"));

    SEARCH(w, Disc::Casopis, "*");
    QVERIFY(w.c().lblPolozeks->isVisible());
    QCOMPARE(w.c().lblPolozeks->text(), QString("Celkem položek:"));
    QCOMPARE(w.c().lblPolozek->text(), QString("6"));
}

// The rows of an earlier search or listing go; the "Nenalezeno!" of an
// earlier search gives way to the table.
void TestListing::listingReplacesEarlierRows()
{
    SearchWindow w("search_listing");
    SEARCH(w, Disc::Casopis, "*");
    QCOMPARE(w.table()->Rows(), 7);
    SEARCH(w, Disc::DVD, "nic");
    QVERIFY(w.c().lblNenalezeno->isVisible());

    SEARCH(w, Disc::DVD, "*");
    QCOMPARE(w.titlesAndSections(), (QStringList{"Alfa hra|Hry", "Beta demo|Dema", "Hvězdička *|Hry"}));
    QVERIFY(w.table()->isVisible());
    QVERIFY(!w.c().lblNenalezeno->isVisible());
}

QTEST_MAIN(TestListing)
#include "test_listing.moc"
