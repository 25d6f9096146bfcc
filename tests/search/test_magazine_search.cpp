// The magazine search as a person runs it: which lines it finds, the
// results table it fills, "Nenalezeno!", and the sections it cannot read.
#include "catalogue/records.h"
#include "core/RowStore.h"
#include "searchwindow.h"

using namespace searchtest;

class TestMagazineSearch : public QObject
{
    Q_OBJECT

private slots:
    void lineTest_data();
    void lineTest();
    void hitTable();
    void fieldsOfALine_data();
    void fieldsOfALine();
    void titlesThatReadAsNumbersSortAsNumbers();
    void nothingFound();
    void nenalezenoGoesWithTheTable();
    void sectionCount_data();
    void sectionCount();
    void moreThanFourteenSections();
    void unreadableSectionIsPassedOver_data();
    void unreadableSectionIsPassedOver();
    void lineLongerThanKept_data();
    void lineLongerThanKept();
    void recordFileInUtf8_data();
    void recordFileInUtf8();
};

void TestMagazineSearch::lineTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles"); // column 0 of the data rows, in order

    const QStringList doom = {
        "Doom", "Doom III", "Doom III", "Historie série Doom", "Jen název bez tabulátorů Doom", "Zase Doom?"};
    QTest::newRow("word anywhere in the line") << "Doom" << doom;
    QTest::newRow("letter case differs") << "doom" << QStringList();
    QTest::newRow("only in the issue-number field") << "12/04" << QStringList{"Quake 4"};
    QTest::newRow("trailing blank") << "Doom " << QStringList{"Doom III", "Doom III"};
    QTest::newRow("star inside the text is a character") << "r*W" << QStringList{"Star*Wars"};
    QTest::newRow("blank then star") << " *" << QStringList{"Hodnocení ** hvězdy"};
    QTest::newRow("star then blank") << "* " << QStringList{"Hodnocení ** hvězdy"};
    QTest::newRow("two stars") << "**" << QStringList{"Hodnocení ** hvězdy"};
    QTest::newRow("Czech letters") << QString::fromUtf8("žluťoučký") << QStringList{"Příliš žluťoučký kůň"};
    QTest::newRow("Czech capitals") << QString::fromUtf8("ŽLUŤOUČKÝ") << QStringList{"ŽLUŤOUČKÝ"};
    // A character that windows-1250 cannot hold is in no record file: the
    // line "Zase Doom?" must not be found through a substitute '?'.
    QTest::newRow("character outside the code page") << QString::fromUtf8("Doom\u263A") << QStringList();
    QTest::newRow("text across a tab is not typed") << "III1" << QStringList();
    QTest::newRow("magazine special sections are not searched")
        << QString::fromUtf8("speciálu") << QStringList();
}

void TestMagazineSearch::lineTest()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    SearchWindow w("search_magazine");
    SEARCH(w, Disc::Casopis, text);

    QStringList found;
    for (int r = 1; r < w.table()->Rows(); ++r)
        found << w.table()->TextMatrix(r, 0);
    QCOMPARE(found, titles);
    QCOMPARE(w.c().lblPolozek->text(), QString::number(titles.size()));
    QCOMPARE(w.table()->isVisible(), !titles.isEmpty());
    QCOMPARE(w.c().lblNenalezeno->isVisible(), titles.isEmpty());
}

void TestMagazineSearch::hitTable()
{
    SearchWindow w("search_magazine");
    SEARCH(w, Disc::Casopis, "Doom");
    Grid *t = w.table();

    QCOMPARE(t->Cols(), 4);
    QCOMPARE(w.row(0), (QStringList{"Název článku:", "Číslo ZK:", "Strana:", "Sekce:"}));
    QCOMPARE(w.widths(), (QList<int>{3250, 900, 680, 2150}));
    QVERIFY(t->cellFontBold(0, 0));
    QVERIFY(t->cellFontBold(0, 1));
    QVERIFY(t->cellFontBold(0, 2));
    QVERIFY(!t->cellFontBold(0, 3));

    QCOMPARE(w.dataRows(), (QStringList{
                               "Doom|2/05|14|Recenze",
                               "Doom III|1/05|12|Recenze",
                               "Doom III|1/05|12|Návody",
                               "Historie série Doom|9/05|50|Publicistika",
                               "Jen název bez tabulátorů Doom|||Návody",
                               "Zase Doom?|6/05|9|Recenze",
                           }));
    for (int r = 1; r < t->Rows(); ++r) {
        QCOMPARE(t->cellAlignment(r, 0), 1);
        QCOMPARE(t->cellAlignment(r, 1), 4);
        QCOMPARE(t->cellAlignment(r, 2), 4);
        QCOMPARE(t->cellAlignment(r, 3), 1);
        for (int col = 0; col < 4; ++col)
            QVERIFY(!t->cellFontBold(r, col));
    }

    QVERIFY(t->isVisible());
    QVERIFY(!w.c().lblNenalezeno->isVisible());
    QVERIFY(w.c().lblPolozek->isVisible());
    QCOMPARE(w.c().lblPolozek->text(), QString("6"));
    QVERIFY(w.c().lblPolozeks->isVisible());
    QCOMPARE(w.c().lblPolozeks->text(), QString("Nalezeno položek:"));
    QCOMPARE(t->Height(), 7 * 245);
    QCOMPARE(t->height(), twipsToPixels(7 * 245));
    QCOMPARE(t->ScrollBars(), 0);
}

void TestMagazineSearch::fieldsOfALine_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("fourth field covered by the section's name")
        << QStringList() << "Quake" << QStringList{"Quake 4", "12/04", "20", "Recenze"};
    QTest::newRow("line without tabs fills column 0")
        << QStringList() << "bez tab" << QStringList{"Jen název bez tabulátorů Doom", "", "", "Návody"};
    // The name goes into its cell whole, tab and all.
    QTest::newRow("section name holding a tab") << QStringList{"set Casopis/Sekce1=Re\tcenze"} << "Quake"
                                                << QStringList{"Quake 4", "12/04", "20", "Re\tcenze"};
    QTest::newRow("section without a name")
        << QStringList{"del Casopis/Sekce1"} << "Quake" << QStringList{"Quake 4", "12/04", "20", ""};
}

void TestMagazineSearch::fieldsOfALine()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    SearchWindow w("search_magazine");
    w.edit(edits);
    SEARCH(w, Disc::Casopis, text);
    QCOMPARE(w.table()->Rows(), 2);
    QCOMPARE(w.row(1), cells);
}

void TestMagazineSearch::titlesThatReadAsNumbersSortAsNumbers()
{
    SearchWindow w("search_magazine");
    SEARCH(w, Disc::Casopis, "7/05");
    QCOMPARE(w.titlesAndSections(), (QStringList{"2|Recenze", "10|Recenze"}));
}

void TestMagazineSearch::nothingFound()
{
    SearchWindow w("search_magazine");
    SEARCH(w, Disc::Casopis, "Quake");
    QVERIFY(w.table()->isVisible());
    QVERIFY(w.c().lblPolozeks->isVisible());

    SEARCH(w, Disc::Casopis, "Nic takového");
    Grid *t = w.table();
    QVERIFY(!t->isVisible());
    QVERIFY(w.c().lblNenalezeno->isVisible());
    QCOMPARE(w.c().lblNenalezeno->text(), QString("Nenalezeno!"));
    QCOMPARE(w.c().lblNenalezeno->geometry().topLeft().x(), t->geometry().x());
    QCOMPARE(t->Rows(), 1);
    QCOMPARE(t->Height(), 245);
    QCOMPARE(t->ScrollBars(), 0);
    QCOMPARE(w.c().lblPolozek->text(), QString("0"));
    // The count line keeps what it showed; the headers stay as the last hits
    // left them.
    QVERIFY(w.c().lblPolozeks->isVisible());
    QCOMPARE(w.c().lblPolozeks->text(), QString("Nalezeno položek:"));
    QCOMPARE(w.row(0), (QStringList{"Název článku:", "Číslo ZK:", "Strana:", "Sekce:"}));
}

void TestMagazineSearch::nenalezenoGoesWithTheTable()
{
    SearchWindow w("search_magazine");
    SEARCH(w, Disc::Casopis, "Nic takového");
    QVERIFY(w.c().lblNenalezeno->isVisible());

    // Found again: the table takes the place of the message.
    SEARCH(w, Disc::Casopis, "Quake");
    QVERIFY(w.table()->isVisible());
    QVERIFY(!w.c().lblNenalezeno->isVisible());

    // Another screen hides it.
    SEARCH(w, Disc::Casopis, "Nic takového");
    QVERIFY(w.c().lblNenalezeno->isVisible());
    w.click(w.c().lblI);
    QVERIFY(w.c().picInformace->isVisible());
    QVERIFY(!w.c().lblNenalezeno->isVisible());

    // Back on the search screen the message has no search to stand for.
    w.openSearchScreen();
    QVERIFY(!w.c().lblNenalezeno->isVisible());
}

void TestMagazineSearch::sectionCount_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("found");

    QTest::newRow("six sections") << QStringList() << 6;
    QTest::newRow("no section") << QStringList{"set Casopis/Pocet sekci=0"} << 0;
    QTest::newRow("below zero") << QStringList{"set Casopis/Pocet sekci=-3"} << 0;
    QTest::newRow("first only") << QStringList{"set Casopis/Pocet sekci=1"} << 3;
    // Fewer than the sections: the later ones are not searched.
    QTest::newRow("three") << QStringList{"set Casopis/Pocet sekci=3"} << 5;
    // Not a number, or missing: nothing to search, and no failure.
    QTest::newRow("missing") << QStringList{"del Casopis/Pocet sekci"} << 0;
    QTest::newRow("empty") << QStringList{"set Casopis/Pocet sekci="} << 0;
    QTest::newRow("not a number") << QStringList{"set Casopis/Pocet sekci=šest"} << 0;
    // A count far beyond the sections the index names ends all the same.
    QTest::newRow("huge") << QStringList{"set Casopis/Pocet sekci=99999999999"} << 6;
}

void TestMagazineSearch::sectionCount()
{
    QFETCH(QStringList, edits);
    QFETCH(int, found);
    SearchWindow w("search_magazine");
    w.edit(edits);
    SEARCH(w, Disc::Casopis, "Doom");
    QCOMPARE(w.table()->Rows() - 1, found);
    QCOMPARE(w.c().lblNenalezeno->isVisible(), found == 0);
}

void TestMagazineSearch::moreThanFourteenSections()
{
    SearchWindow w("search_magazine");
    QStringList edits{"set Casopis/Pocet sekci=16"};
    for (int n = 7; n <= 16; ++n)
        edits << QStringLiteral("set Casopis/Sekce%1=Sekce číslo %1").arg(n)
              << QStringLiteral("set Casopis/Cesta%1=\\Data\\Casopis\\s%1.txt").arg(n);
    w.edit(edits);
    w.catalogue().write("Data/Casopis/s16.txt", "Doom na konci\t1/06\t1\r\n");
    SEARCH(w, Disc::Casopis, "na konci");
    QCOMPARE(w.titlesAndSections(), QStringList{"Doom na konci|Sekce číslo 16"});
}

void TestMagazineSearch::unreadableSectionIsPassedOver_data()
{
    QTest::addColumn<QStringList>("edits");

    QTest::newRow("no record file named") << QStringList{"del Casopis/Cesta1"};
    QTest::newRow("empty path") << QStringList{"set Casopis/Cesta1="};
    QTest::newRow("missing file") << QStringList{"rm Data/Casopis/recenze.txt"};
    QTest::newRow("a folder") << QStringList{"set Casopis/Cesta1=\\Data\\Casopis"};
}

// The fixture's sections 2 (the " speciál" entry), 4 (a missing file) and 5
// (a folder) cannot be read either; here section 1 joins them, and the
// sections after each are still searched.
void TestMagazineSearch::unreadableSectionIsPassedOver()
{
    QFETCH(QStringList, edits);
    SearchWindow w("search_magazine");
    w.edit(edits);
    SEARCH(w, Disc::Casopis, "Doom");
    QCOMPARE(w.titlesAndSections(), (QStringList{
                                        "Doom III|Návody",
                                        "Historie série Doom|Publicistika",
                                        "Jen název bez tabulátorů Doom|Návody",
                                    }));
    QVERIFY(w.table()->isVisible());
}

void TestMagazineSearch::lineLongerThanKept_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("in the kept start") << "Obrovský" << QStringList{"Obrovský"};
    QTest::newRow("only in the skipped rest") << "Nedohledný" << QStringList();
    QTest::newRow("in the line after it") << "Doom III" << QStringList{"Doom III", "Doom III"};
}

// A record line of more than the reader keeps is one record of its start:
// the search finds it by what the start holds, keeps and shows the start of
// its cells, and goes on with the next line.
void TestMagazineSearch::lineLongerThanKept()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    SearchWindow w("search_magazine");
    const QByteArray records = w.catalogue().read("Data/Casopis/recenze.txt");
    const QByteArray start = "Obrovsk\xfd ";
    const QByteArray longLine = start + QByteArray(RecordFile::MaxLineLength, 'x') + "Nedohledn\xfd\t1/05\t2";
    w.catalogue().write("Data/Casopis/recenze.txt", longLine + "\r\n" + records);
    SEARCH(w, Disc::Casopis, text);

    QStringList found;
    for (int r = 1; r < w.table()->Rows(); ++r) {
        const QString title = w.table()->TextMatrix(r, 0);
        found << (title.startsWith(QString::fromUtf8("Obrovský ")) ? QString::fromUtf8("Obrovský") : title);
        if (found.last() == QString::fromUtf8("Obrovský"))
            QCOMPARE(title.size(), RowStore::MaxCellLength); // what a cell keeps of it
    }
    QCOMPARE(found, titles);
    QCOMPARE(w.c().lblPolozek->text(), QString::number(titles.size()));
}

void TestMagazineSearch::recordFileInUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("Czech letters") << QString::fromUtf8("žluť")
                                   << QStringList{"Příliš žluťoučký kůň|12/04|34|Recenze"};
    QTest::newRow("a character the code page holds")
        << QString::fromUtf8("€") << QStringList{"Smajlík ? a €|2/05|4|Recenze"};
    // They show as '?', and are none: "?" finds only real question marks.
    QTest::newRow("the characters it lacks are no question marks") << "?" << QStringList();
    QTest::newRow("a character it lacks matches nothing") << QString::fromUtf8("☺") << QStringList();
    QTest::newRow("listing beside a windows-1250 file")
        << "*" << QStringList{"Ďábelské ódy|1/05|2|Recenze",           "Hra ? roku|3/05|6|Recenze",
                              "Příliš žluťoučký kůň|12/04|34|Recenze", "Řada novinek|1/05|3|Novinky",
                              "Smajlík ? a €|2/05|4|Recenze",          "Zaklínač|4/05|8|Recenze"};
}

// A record file saved as UTF-8 with a byte order mark shows its letters as
// they are, and the characters that windows-1250 lacks as '?'.
void TestMagazineSearch::recordFileInUtf8()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    SearchWindow w("utf8_records");
    SEARCH(w, Disc::Casopis, text);
    QCOMPARE(w.dataRows(), rows);
    QCOMPARE(w.c().lblNenalezeno->isVisible(), rows.isEmpty());
}

QTEST_MAIN(TestMagazineSearch)
#include "test_magazine_search.moc"
