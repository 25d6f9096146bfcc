// Enter in the search box: the prompt for an empty box, the listing for a
// lone "*", the search for every other text, and what typing alone does.
#include "searchwindow.h"

using namespace searchtest;

// Each slot builds its own window on the search_listing fixture, so nothing carries over between
// cases; the checks read the caption lblHledany, the count lblPolozek with its caption
// lblPolozeks, the message lblNenalezeno and whether the table shows.
class TestSearchEntry : public QObject
{
    Q_OBJECT

private slots:
    void emptyBoxAtStart();
    void emptyBoxAfterHits();
    void emptyBoxAfterNothingFound();
    void promptStaysForTheRun();
    void typingChangesNothingUntilEnter();
    void starAndOtherTexts_data();
    void starAndOtherTexts();
    void starWithoutSections_data();
    void starWithoutSections();
    void sectionTableEmptiedBySearchOnly();
};

// Enter with nothing typed and no search before it: the caption turns into the prompt, and the
// count is set to 0 but stays hidden, as do its caption and the not-found message, because no
// search has shown them yet.
void TestSearchEntry::emptyBoxAtStart()
{
    SearchWindow w("search_listing");
    w.openSearchScreen();
    QCOMPARE(w.c().lblHledany->text(), QString("Hledaný text:"));
    w.pressEnter();
    QVERIFY(!w.table()->isVisible());
    QVERIFY(w.c().lblHledany->isVisible());
    QCOMPARE(w.c().lblHledany->text(), QString("Zadejte hledaný text!"));
    QCOMPARE(w.c().lblPolozek->text(), QString("0"));
    QVERIFY(!w.c().lblPolozek->isVisible());
    QVERIFY(!w.c().lblPolozeks->isVisible());
    QVERIFY(!w.c().lblNenalezeno->isVisible());
}

// The prompt hides the table and sets the count to 0; the count line keeps
// its visibility and its caption.
void TestSearchEntry::emptyBoxAfterHits()
{
    SearchWindow w("search_listing");
    SEARCH(w, Disc::Casopis, "Mafia");
    QVERIFY(w.table()->isVisible());
    QCOMPARE(w.c().lblPolozek->text(), QString("2"));

    // The two Mafia hits plus the header row make the 3 rows that the hidden table still holds
    // after the prompt.
    w.clearBox();
    w.pressEnter();
    QVERIFY(!w.table()->isVisible());
    QCOMPARE(w.c().lblHledany->text(), QString("Zadejte hledaný text!"));
    QVERIFY(w.c().lblPolozek->isVisible());
    QCOMPARE(w.c().lblPolozek->text(), QString("0"));
    QVERIFY(w.c().lblPolozeks->isVisible());
    QCOMPARE(w.c().lblPolozeks->text(), QString("Nalezeno položek:"));
    // The rows stay in the hidden table until the next search.
    QCOMPARE(w.table()->Rows(), 3);
}

// "Nenalezeno!" stands for the table that the prompt hides.
void TestSearchEntry::emptyBoxAfterNothingFound()
{
    SearchWindow w("search_listing");
    SEARCH(w, Disc::Casopis, "nic");
    QVERIFY(w.c().lblNenalezeno->isVisible());
    w.clearBox();
    w.pressEnter();
    QVERIFY(!w.c().lblNenalezeno->isVisible());
    QVERIFY(!w.table()->isVisible());
    QCOMPARE(w.c().lblHledany->text(), QString("Zadejte hledaný text!"));
}

// Once the prompt has shown, it keeps standing in place of "Hledaný text:". Searches on other
// media do not bring the caption back, and neither does a click on lblH followed by reopening the
// search screen.
void TestSearchEntry::promptStaysForTheRun()
{
    SearchWindow w("search_listing");
    w.openSearchScreen();
    w.pressEnter();
    SEARCH(w, Disc::Casopis, "Mafia");
    QCOMPARE(w.c().lblHledany->text(), QString("Zadejte hledaný text!"));
    SEARCH(w, Disc::DVD, "*");
    QCOMPARE(w.c().lblHledany->text(), QString("Zadejte hledaný text!"));
    w.click(w.c().lblH);
    w.openSearchScreen();
    QVERIFY(w.c().lblHledany->isVisible());
    QCOMPARE(w.c().lblHledany->text(), QString("Zadejte hledaný text!"));
}

// Typing " x*" and then Backspace leaves "Mafia x" in the box. The table, the count of 2 and both
// captions still show the Mafia results until Enter runs the new text, which finds nothing.
void TestSearchEntry::typingChangesNothingUntilEnter()
{
    SearchWindow w("search_listing");
    SEARCH(w, Disc::Casopis, "Mafia");
    const QStringList rows = w.dataRows();

    w.type(" x*");
    QTest::keyClick(w.focused(), Qt::Key_Backspace);
    QCOMPARE(w.c().txtHledat->text(), QString("Mafia x"));
    QCOMPARE(w.dataRows(), rows);
    QVERIFY(w.table()->isVisible());
    QCOMPARE(w.c().lblPolozek->text(), QString("2"));
    QCOMPARE(w.c().lblPolozeks->text(), QString("Nalezeno položek:"));
    QCOMPARE(w.c().lblHledany->text(), QString("Hledaný text:"));

    w.pressEnter();
    QVERIFY(w.c().lblNenalezeno->isVisible());
}

// An empty caption marks a case with no hits, where the test expects the table hidden and
// "Nenalezeno!" shown. A lone "*" lists the whole medium under "Celkem položek:". The CD listing
// has no titles, yet it still counts as found: it shows an empty table and no message.
void TestSearchEntry::starAndOtherTexts_data()
{
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("titles");

    const QStringList magazine{"   ", "Baldur's Gate", "Doom III", "Krátký řádek", "Mafia", "Mafia"};
    const QStringList dvd{"Alfa hra", "Beta demo", "Hvězdička *"};
    QTest::newRow("* magazine") << Disc::Casopis << "*"
                                << "Celkem položek:" << magazine;
    QTest::newRow("* CD") << Disc::CD << "*"
                          << "Celkem položek:" << QStringList();
    QTest::newRow("* DVD") << Disc::DVD << "*"
                           << "Celkem položek:" << dvd;
    // Anything else is searched for as it stands.
    QTest::newRow("blank and star") << Disc::DVD << " *"
                                    << "Nalezeno položek:" << QStringList{"Hvězdička *"};
    // "* " and "**" are searched as plain text, not as a listing. No DVD record holds either,
    // while " *" matches the end of "Hvězdička *".
    QTest::newRow("star and blank") << Disc::DVD << "* "
                                    << "" << QStringList();
    QTest::newRow("two stars") << Disc::DVD << "**"
                               << "" << QStringList();
    // A lone blank is a search, not a listing. It finds the four lines that hold a blank and
    // leaves out both Mafia lines.
    QTest::newRow("blank") << Disc::Casopis << " "
                           << "Nalezeno položek:"
                           << QStringList{"   ", "Baldur's Gate", "Doom III", "Krátký řádek"};
}

void TestSearchEntry::starAndOtherTexts()
{
    QFETCH(Disc, medium);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QStringList, titles);

    SearchWindow w("search_listing");
    SEARCH(w, medium, text);
    QStringList shown;
    for (int r = 1; r < w.table()->Rows(); ++r)
        shown << w.table()->TextMatrix(r, 0);
    QCOMPARE(shown, titles);
    QCOMPARE(w.c().lblPolozek->text(), QString::number(titles.size()));
    // The caption doubles as the flag that decides whether the table, the count line and the
    // message should show.
    const bool found = !caption.isEmpty();
    QCOMPARE(w.table()->isVisible(), found);
    QCOMPARE(w.c().lblNenalezeno->isVisible(), !found);
    QCOMPARE(w.c().lblPolozeks->isVisible(), found);
    if (found)
        QCOMPARE(w.c().lblPolozeks->text(), caption);
}

// Section counts that begin no section: zero, below zero, and text that is not a number.
void TestSearchEntry::starWithoutSections_data()
{
    QTest::addColumn<QString>("count");
    QTest::newRow("0") << "0";
    QTest::newRow("below 0") << "-1";
    QTest::newRow("not a number") << "vše";
}

// A listing that begins no section is followed by the search for "*", which
// searches no section either and ends with "Nenalezeno!".
void TestSearchEntry::starWithoutSections()
{
    QFETCH(QString, count);
    SearchWindow w("search_listing");
    w.edit({"set DVD/Pocet sekci=" + count});
    SEARCH(w, Disc::DVD, "*");
    QVERIFY(!w.table()->isVisible());
    QVERIFY(w.c().lblNenalezeno->isVisible());
    QCOMPARE(w.c().lblPolozek->text(), QString("0"));
    // The listing's count line stays.
    QVERIFY(w.c().lblPolozeks->isVisible());
    QCOMPARE(w.c().lblPolozeks->text(), QString("Celkem položek:"));
    // No progress bar is left on screen once the listing and the search that follows it have
    // ended.
    QVERIFY(!w.c().Bar->isVisible());
}

// A search empties the section table; a listing leaves it.
void TestSearchEntry::sectionTableEmptiedBySearchOnly()
{
    SearchWindow w("search_listing");
    // Opening the DVD tab and then its entry lbl[1] shows the section table Seznam with 3 rows.
    w.click(w.c().lblDVD);
    w.click(w.c().lbl[1]);
    QVERIFY(w.c().Seznam->isVisible());
    QCOMPARE(w.c().Seznam->Rows(), 3);

    SEARCH(w, Disc::DVD, "*");
    QCOMPARE(w.c().Seznam->Rows(), 3);
    // The listing above left Seznam as it was, but a search on "Alfa" cuts it down to 1 row and
    // hides it.
    SEARCH(w, Disc::DVD, "Alfa");
    QCOMPARE(w.c().Seznam->Rows(), 1);
    QVERIFY(!w.c().Seznam->isVisible());
}

// QTEST_MAIN builds the main function, which creates the application and runs each private slot in
// turn, feeding each test from its _data slot's rows.
QTEST_MAIN(TestSearchEntry)
#include "test_search_entry.moc"
