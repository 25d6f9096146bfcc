// The CD and DVD searches as a person runs them: the special sections are
// searched in the place of the first section whose record file cannot be
// read, and the table shows by its widths and alignment how the search went.
//
// Fixture search_disc: the CD has the sections Dema (Alfa demo, Beta demo),
// Patche (Gama patch) and Utility (Delta utilita), its special sections
// Bonusová videa (Epsilon video) and Soundtracky (Zeta hudba). The DVD has
// Plné hry (Alfa hra), Dema (Beta demo), Ovladače (Gama ovladač) and, last,
// its " speciál" entry, which names no record file; its special sections
// are Trailery (Epsilon trailer) and Reportáže (Zeta reportáž). Every record
// holds "/05".
#include "searchwindow.h"

using namespace searchtest;

namespace {
// Widths of the four columns, in the order of the header row. Normal stays when no hit came after
// a recovery; its widths sum to 6980, while each of the other three lists sums to 7000.
const QList<int> Normal{3250, 900, 680, 2150};
// Expected when the last hit searched came from a CD special section, as when Utility fails and
// Zeta hudba of Soundtracky is the last record reached.
const QList<int> CdSpecial{3500, 1000, 1000, 1500};
// Expected when the last hit came from a DVD special section, reached through the special entry.
const QList<int> DvdSpecial{3000, 1000, 1000, 2000};
// Expected when the last hit came from a normal section searched after the special sections; its
// numbers equal DvdSpecial's, so on the DVD those two cases differ only in their rows.
const QList<int> Resumed{3000, 1000, 1000, 2000};
} // namespace

// Runs the CD and DVD searches against the search_disc fixture; Qt Test calls each _data slot
// first and then runs its partner once per row.
class TestDiscSearch : public QObject
{
    Q_OBJECT

private slots:
    void recovery_data();
    void recovery();
    void hitTable_data();
    void hitTable();
    void failuresAfterTheRecovery_data();
    void failuresAfterTheRecovery();
};

// Widths follow the section of the last hit in search order, not the last of the title-sorted
// rows.
void TestDiscSearch::recovery_data()
{
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows"); // "title|section", sorted by title
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("recovered"); // every data cell left-aligned

    const QStringList none;
    QTest::newRow("CD all sections open")
        << Disc::CD << none << "/05"
        << QStringList{"Alfa demo|Dema", "Beta demo|Dema", "Delta utilita|Utility", "Gama patch|Patche"}
        << Normal << false;
    // Without a failure the special sections are never searched, so text found only there gives no
    // rows and the Normal widths.
    QTest::newRow("CD all open, text only in special sections")
        << Disc::CD << none << "video" << QStringList() << Normal << false;
    // Dema fails, so the special sections are searched in its place and Patche and Utility follow;
    // the last hit, Delta utilita, comes from Utility, hence Resumed.
    QTest::newRow("CD section 1 fails")
        << Disc::CD << QStringList{"rm Data/CD/dema.txt"} << "/05"
        << QStringList{"Delta utilita|Utility", "Epsilon video|Bonusová videa", "Gama patch|Patche",
                       "Zeta hudba|Soundtracky"}
        << Resumed << true;
    QTest::newRow("CD middle section fails")
        << Disc::CD << QStringList{"rm Data/CD/patche.txt"} << "/05"
        << QStringList{"Alfa demo|Dema", "Beta demo|Dema", "Delta utilita|Utility",
                       "Epsilon video|Bonusová videa", "Zeta hudba|Soundtracky"}
        << Resumed << true;
    // Search order is Dema, Patche, then the special sections in place of Utility, so the last hit
    // is Zeta hudba and the widths are CdSpecial.
    QTest::newRow("CD last section fails")
        << Disc::CD << QStringList{"rm Data/CD/utility.txt"} << "/05"
        << QStringList{"Alfa demo|Dema", "Beta demo|Dema", "Epsilon video|Bonusová videa",
                       "Gama patch|Patche", "Zeta hudba|Soundtracky"}
        << CdSpecial << true;
    // Alignment changes after any recovery, but the widths stay Normal because both hits come from
    // Dema, before the failure.
    QTest::newRow("CD hits only before the failure")
        << Disc::CD << QStringList{"rm Data/CD/utility.txt"} << "demo"
        << QStringList{"Alfa demo|Dema", "Beta demo|Dema"} << Normal << true;
    QTest::newRow("CD last hit in a special section")
        << Disc::CD << QStringList{"rm Data/CD/patche.txt"} << "video"
        << QStringList{"Epsilon video|Bonusová videa"} << CdSpecial << true;
    QTest::newRow("CD last hit after the failure")
        << Disc::CD << QStringList{"rm Data/CD/dema.txt"} << "patch" << QStringList{"Gama patch|Patche"}
        << Resumed << true;
    // An empty path for the second section is treated like an unreadable record file: Gama patch
    // is missing and the special sections are searched in its place.
    QTest::newRow("CD section named by an empty path")
        << Disc::CD << QStringList{"set CD/Cesta2="} << "/05"
        << QStringList{"Alfa demo|Dema", "Beta demo|Dema", "Delta utilita|Utility",
                       "Epsilon video|Bonusová videa", "Zeta hudba|Soundtracky"}
        << Resumed << true;
    // With a count of zero nothing is searched, so no recovery takes place.
    QTest::newRow("CD without sections")
        << Disc::CD << QStringList{"set CD/Pocet sekci=0"} << "/05" << QStringList() << Normal << false;

    // The special entry names no record file, so reaching it last brings in the special sections
    // after Ovladače and gives DvdSpecial.
    QTest::newRow("DVD special entry")
        << Disc::DVD << none << "/05"
        << QStringList{"Alfa hra|Plné hry", "Beta demo|Dema", "Epsilon trailer|Trailery",
                       "Gama ovladač|Ovladače", "Zeta reportáž|Reportáže"}
        << DvdSpecial << true;
    QTest::newRow("DVD hits only before the special entry")
        << Disc::DVD << none << "demo" << QStringList{"Beta demo|Dema"} << Normal << true;
    QTest::newRow("DVD last hit in a special section")
        << Disc::DVD << none << "trailer" << QStringList{"Epsilon trailer|Trailery"} << DvdSpecial << true;
    // With the count cut to 3 the special entry is never reached, so no recovery happens.
    QTest::newRow("DVD all sections open")
        << Disc::DVD << QStringList{"set DVD/Pocet sekci=3"} << "/05"
        << QStringList{"Alfa hra|Plné hry", "Beta demo|Dema", "Gama ovladač|Ovladače"} << Normal << false;
    // Section 1 fails: special sections, then 2 and 3; the special entry at 4
    // fails once more and is passed over, without a second recovery.
    QTest::newRow("DVD section 1 fails") << Disc::DVD << QStringList{"rm Data/DVD/hry.txt"} << "/05"
                                         << QStringList{"Beta demo|Dema", "Epsilon trailer|Trailery",
                                                        "Gama ovladač|Ovladače", "Zeta reportáž|Reportáže"}
                                         << Resumed << true;
    QTest::newRow("DVD last hit after the failure")
        << Disc::DVD << QStringList{"rm Data/DVD/hry.txt"} << "ovladač"
        << QStringList{"Gama ovladač|Ovladače"} << Resumed << true;
}

// Each case starts from a fresh window on the fixture, applies the edits before searching, and
// checks the rows, the count label, which of table and Nenalezeno is shown, the height and, when
// there are hits, widths and alignment.
void TestDiscSearch::recovery()
{
    QFETCH(Disc, medium);
    QFETCH(QStringList, edits);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, widths);
    QFETCH(bool, recovered);

    SearchWindow w("search_disc");
    w.edit(edits);
    SEARCH(w, medium, text);
    Grid *t = w.table();

    QCOMPARE(w.titlesAndSections(), rows);
    QCOMPARE(w.c().lblPolozek->text(), QString::number(rows.size()));
    QCOMPARE(t->isVisible(), !rows.isEmpty());
    QCOMPARE(w.c().lblNenalezeno->isVisible(), rows.isEmpty());
    // Each row, header included, is 245 high: four hits give (4 + 1) * 245 = 1225, and no hits
    // leave the header alone at 245.
    QCOMPARE(t->Height(), (int(rows.size()) + 1) * 245);
    // With no rows the widths and data alignment are not checked.
    if (rows.isEmpty())
        return;
    QCOMPARE(w.widths(), widths);
    // Row 0 is the header, so the loop starts at 1; columns 0 and 3 must be 1 in every case, while
    // columns 1 and 2 go from 4 to 1 after a recovery.
    for (int r = 1; r < t->Rows(); ++r) {
        QCOMPARE(t->cellAlignment(r, 0), 1);
        QCOMPARE(t->cellAlignment(r, 1), recovered ? 1 : 4);
        QCOMPARE(t->cellAlignment(r, 2), recovered ? 1 : 4);
        QCOMPARE(t->cellAlignment(r, 3), 1);
    }
}

// One hit per row with the four cells it must show; the DVD special section gives E3 in the
// version column.
void TestDiscSearch::hitTable_data()
{
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("CD") << Disc::CD << "Gama" << QStringList{"Gama patch", "3/05", "1.2", "Patche"};
    QTest::newRow("DVD") << Disc::DVD << "Gama" << QStringList{"Gama ovladač", "3/05", "5.12", "Ovladače"};
    QTest::newRow("DVD special section")
        << Disc::DVD << "reportáž" << QStringList{"Zeta reportáž", "5/05", "E3", "Reportáže"};
}

void TestDiscSearch::hitTable()
{
    QFETCH(Disc, medium);
    QFETCH(QString, text);
    QFETCH(QStringList, cells);

    SearchWindow w("search_disc");
    SEARCH(w, medium, text);
    Grid *t = w.table();
    // Header captions; the first three header cells are bold and the section header is not.
    QCOMPARE(w.row(0), (QStringList{"Název článku:", "Číslo ZK:", "Verze:", "Sekce:"}));
    QVERIFY(t->cellFontBold(0, 0));
    QVERIFY(t->cellFontBold(0, 1));
    QVERIFY(t->cellFontBold(0, 2));
    QVERIFY(!t->cellFontBold(0, 3));
    // One header row plus the single hit.
    QCOMPARE(t->Rows(), 2);
    QCOMPARE(w.row(1), cells);
    QVERIFY(w.c().lblPolozeks->isVisible());
    QCOMPARE(w.c().lblPolozeks->text(), QString("Nalezeno položek:"));
    QCOMPARE(w.c().lblPolozek->text(), QString("1"));
}

// The first five rows remove Dema's file to start a recovery and then break something more; the
// last two break the CD's own section count instead.
void TestDiscSearch::failuresAfterTheRecovery_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("rows");

    // Each of these would have ended the program; the failed file is passed
    // over and the search goes on.
    QTest::newRow("special section's file missing")
        << QStringList{"rm Data/CD/dema.txt", "rm Data/CD/Extra/videa.txt"}
        << QStringList{"Delta utilita|Utility", "Gama patch|Patche", "Zeta hudba|Soundtracky"};
    // Utility's file is missing after the recovery too, so it is passed over while the special
    // sections and Patche still give rows.
    QTest::newRow("later normal section's file missing")
        << QStringList{"rm Data/CD/dema.txt", "rm Data/CD/utility.txt"}
        << QStringList{"Epsilon video|Bonusová videa", "Gama patch|Patche", "Zeta hudba|Soundtracky"};
    QTest::newRow("every later file missing")
        << QStringList{"rm Data/CD/dema.txt", "rm Data/CD/patche.txt", "rm Data/CD/utility.txt"}
        << QStringList{"Epsilon video|Bonusová videa", "Zeta hudba|Soundtracky"};
    // Without a readable special count no special section is searched, yet Patche and Utility
    // still are.
    QTest::newRow("special count missing") << QStringList{"rm Data/CD/dema.txt", "del CD Special/Pocet sekci"}
                                           << QStringList{"Delta utilita|Utility", "Gama patch|Patche"};
    QTest::newRow("special count not a number")
        << QStringList{"rm Data/CD/dema.txt", "set CD Special/Pocet sekci=dva"}
        << QStringList{"Delta utilita|Utility", "Gama patch|Patche"};
    // Without a readable count of normal sections nothing is searched and Nenalezeno is shown.
    QTest::newRow("disc count missing") << QStringList{"del CD/Pocet sekci"} << QStringList();
    QTest::newRow("disc count not a number") << QStringList{"set CD/Pocet sekci=tři"} << QStringList();
}

// Every case searches the CD for /05; only columns 1 and 2 of the data rows are checked, and with
// no rows the loop does not run.
void TestDiscSearch::failuresAfterTheRecovery()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, rows);

    SearchWindow w("search_disc");
    w.edit(edits);
    SEARCH(w, Disc::CD, "/05");
    QCOMPARE(w.titlesAndSections(), rows);
    QCOMPARE(w.c().lblNenalezeno->isVisible(), rows.isEmpty());
    for (int r = 1; r < w.table()->Rows(); ++r) {
        QCOMPARE(w.table()->cellAlignment(r, 1), 1);
        QCOMPARE(w.table()->cellAlignment(r, 2), 1);
    }
}

// Builds the program's main, which runs every private slot of TestDiscSearch.
QTEST_MAIN(TestDiscSearch)
#include "test_disc_search.moc"
