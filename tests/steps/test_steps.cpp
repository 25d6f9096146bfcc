// Browsing and the search steps make the window's next state from the last
// and the catalogue alone: driven here with no window and no widget.
#include "browse/browse.h"
#include "search/search.h"
#include "support/testsupport.h"

#include <QFile>
#include <QtTest>

#include <sys/file.h>
#include <thread>

class TestSteps : public QObject
{
    Q_OBJECT

private slots:
    void browsingWalk();
    void cancelledOpeningStoresNothing();
    void workKeepsItsCatalogue();
    void enter_data();
    void enter();
    void tableLayout();
};

// A tab, the " speciál" entry, then a special section opened and loaded.
void TestSteps::browsingWalk()
{
    testsupport::Catalogue catalogue("sections");
    WindowState s = browse::chooseMedium(WindowState(), *catalogue.value(), Medium::CD);
    QCOMPARE(s.entriesShown, 3);
    QCOMPARE(s.entries[1], QString(" Dema"));
    QCOMPARE(s.entries[3], QString(" speciál"));
    QCOMPARE(s.browse.Zdroj, QString("CD"));

    browse::Click click = browse::openEntry(s, *catalogue.value(), 3);
    QVERIFY(!click.opening);
    s = click.state;
    QCOMPARE(s.browse.Zdroj, QString("Special"));
    QCOMPARE(s.entriesShown, 3);
    QCOMPARE(s.entries[2], QString(" Bonusová videa"));
    QVERIFY(s.heading && !s.pathShown && !s.barShown && !s.countShown);

    QCOMPARE(browse::openEntry(s, *catalogue.value(), 15).state.browse.Zdroj,
             s.browse.Zdroj); // no such entry: nothing changes
    // The click itself reads no file: the path line, the bar's maximum and
    // the layout come from the description the worker reads.
    click = browse::openEntry(s, Catalogue(), 2);
    QVERIFY(click.opening);
    s = click.state;
    QVERIFY(!s.pathShown && s.barShown && !s.sectionTable && !s.countShown);
    QCOMPARE(s.browse.CisloSekce, qint16(2));
    const browse::Opening &o = *click.opening;
    QCOMPARE(o.profileSection, QString("CD Special"));
    QCOMPARE(o.n, qint64(2));
    const browse::Described d = browse::describe(*catalogue.value(), o);
    QCOMPARE(d.barMax, 99); // the stored count, until the records are read
    QCOMPARE(d.layout.cols, std::optional<int>(3));
    QCOMPARE(d.layout.widths, (std::vector<int>{4000, 1000, 1000}));
    QCOMPARE(d.layout.headers, (std::vector<QString>{"Video:", "Číslo ZK:", "Délka:"}));
    QCOMPARE(d.layout.boldHeaders, (std::vector<int>{1, 0, 2}));
    QVERIFY(d.section.recordPath.isEmpty()); // not looked for yet
    s = browse::described(s, o, d);
    QCOMPARE(s.path, QString("CD > Speciál > Bonusová videa"));
    QVERIFY(s.pathShown);
    QCOMPARE(s.bar.max, 99);

    std::atomic<qint64> progress{0};
    std::atomic<bool> stop{false};
    const opening::Rows rows = browse::load(*catalogue.value(), d.section, progress, stop);
    QVERIFY(rows.readWhole);
    QCOMPARE(rows.rows->rows() - 1, qint64(3));
    QCOMPARE(Index::value(*catalogue.value(), "CD Special", "Polozek2"),
             QString("3")); // the count read is stored
    s = browse::opened(s, rows.rows->rows() - 1);
    QVERIFY(s.sectionTable && s.countShown && !s.barShown);
    QCOMPARE(s.count, qint64(3));
    QCOMPARE(s.countCaption, QString("Celkem položek:"));
}

// An opening called off while another instance holds the index's lock
// stores no count: its save ends at the stop flag and does not take the
// lock when the other instance gives it up.
void TestSteps::cancelledOpeningStoresNothing()
{
    testsupport::Catalogue catalogue("sections");
    const opening::Section section = opening::describe(*catalogue.value(), "Casopis", 1);
    QCOMPARE(Index::value(*catalogue.value(), "Casopis", "Polozek1"), QString("5"));
    const QString lockPath = catalogue.path("Data/.Sekce.ini.zorvik-lock");
    catalogue.write("Data/.Sekce.ini.zorvik-lock", QByteArray());
    QFile other(lockPath);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QVERIFY(::flock(other.handle(), LOCK_EX | LOCK_NB) == 0);

    std::atomic<qint64> progress{0};
    std::atomic<bool> stop{false};
    opening::Rows rows;
    std::thread worker([&] { rows = browse::load(*catalogue.value(), section, progress, stop); });
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::flockWaitedFor(lockPath), 10000);
    stop = true; // Escape
    other.close();
    worker.join();
    QCOMPARE(Index::value(*catalogue.value(), "Casopis", "Polozek1"), QString("5"));

    // The same opening not called off stores the count it read.
    stop = false;
    rows = browse::load(*catalogue.value(), section, progress, stop);
    QCOMPARE(rows.rows->rows() - 1, qint64(6));
    QCOMPARE(Index::value(*catalogue.value(), "Casopis", "Polozek1"), QString("6"));
}

// Two catalogues side by side: an opening handed one catalogue keeps it
// while another is chosen (a new value, the old one unchanged), and stores
// its count in the index it read, not in the other.
void TestSteps::workKeepsItsCatalogue()
{
    testsupport::Catalogue first("sections");
    testsupport::Catalogue second("sections");
    CatalogueRef chosen = first.value();
    const CatalogueRef handed = chosen;
    const opening::Section section = opening::describe(*handed, "Casopis", 1);
    const QString lockPath = first.path("Data/.Sekce.ini.zorvik-lock");
    first.write("Data/.Sekce.ini.zorvik-lock", QByteArray());
    QFile other(lockPath);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QVERIFY(::flock(other.handle(), LOCK_EX | LOCK_NB) == 0);

    std::atomic<qint64> progress{0};
    std::atomic<bool> stop{false};
    opening::Rows rows;
    std::thread worker([&, handed] { rows = browse::load(*handed, section, progress, stop); });
    // The work waits for the first index's lock; meanwhile the second
    // catalogue is chosen.
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::flockWaitedFor(lockPath), 10000);
    chosen = second.value();
    other.close();
    worker.join();
    QCOMPARE(rows.rows->rows() - 1, qint64(6));
    QCOMPARE(Index::value(*first.value(), "Casopis", "Polozek1"), QString("6"));
    QCOMPARE(Index::value(*chosen, "Casopis", "Polozek1"), QString("5"));
}

void TestSteps::enter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("medium"); // -1: no option button checked
    QTest::addColumn<int>("work");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<QString>("prompt");

    const QString usual = "Hledaný text:";
    QTest::newRow("text") << "Doom" << 0 << int(search::Work::Search) << false << usual;
    QTest::newRow("star") << "*" << 1 << int(search::Work::Listing) << true << usual;
    QTest::newRow("star, no medium") << "*" << -1 << int(search::Work::Search) << false << usual;
    QTest::newRow("star and more") << "**" << 2 << int(search::Work::Search) << false << usual;
    QTest::newRow("empty") << "" << 0 << int(search::Work::None) << false << "Zadejte hledaný text!";
}

void TestSteps::enter()
{
    QFETCH(QString, text);
    QFETCH(int, medium);
    QFETCH(int, work);
    QFETCH(bool, bar);
    QFETCH(QString, prompt);
    // The search screen after a search that found something.
    WindowState s;
    s.searchScreen = s.promptShown = s.resultsTable = s.countShown = true;
    s.count = 18;
    search::Entry entry{text, medium < 0 ? std::nullopt : std::optional<Medium>(Medium(medium))};
    const search::Start start = search::enter(s, entry);
    QCOMPARE(int(start.work), work);
    QCOMPARE(start.state.barShown, bar);
    QCOMPARE(start.state.prompt, prompt);
    QCOMPARE(start.state.count, qint64(0));
    // Only the prompt takes the table away at once; the others keep it until they are done.
    QCOMPARE(start.state.resultsTable, work != int(search::Work::None));
}

// A table's layout as the steps change it: what a change leaves out stays,
// fresh columns past the first two start with nothing of the last layout,
// and the height follows the rows up to its cap.
void TestSteps::tableLayout()
{
    TableLayout t;
    t.apply(TableSpec{.cols = 5,
                      .widths = {100, 200, 300, 400, 500},
                      .headers = {"a", "b", "c", "d", "e"},
                      .boldHeaders = {3, 0},
                      .headerAlignment = {4, 1, 4},
                      .columnAlignment = std::vector<int>{1, 4, 4, 1, 1, 4},
                      .tag = "7"});
    QCOMPARE(t.cols(), 5);
    QCOMPARE(t.columns[3].width, 400);
    QVERIFY(t.columns[3].bold && t.columns[0].bold && !t.columns[1].bold);
    QCOMPARE(t.columns[2].alignment, TableLayout::Centred);
    QCOMPARE(t.columnAlignment, (std::vector<int>{1, 4, 4, 1, 1}));

    TableLayout kept = t;
    kept.apply(TableSpec{.cols = 6, .widths = {-1}});
    QCOMPARE(kept.columns[0].width, TableLayout::DefaultColTwips);
    QCOMPARE(kept.columns[3].header, QString("d"));
    QVERIFY(kept.columns[5] == TableLayout::Column());
    QCOMPARE(kept.tag, QString("7"));

    t.apply(TableSpec{.cols = 4, .freshColumns = true, .widths = {10}, .headers = {"x"}});
    QCOMPARE(t.cols(), 4);
    QCOMPARE(t.columns[0].width, 10);
    QCOMPARE(t.columns[0].header, QString("x"));
    QVERIFY(t.columns[0].bold);
    QCOMPARE(t.columns[1].header, QString("b"));
    QVERIFY(t.columns[2] == TableLayout::Column());
    QVERIFY(t.columns[3] == TableLayout::Column());

    t.apply(TableSpec{.cols = 0});
    QCOMPARE(t.cols(), 1);
    t.apply(TableSpec{.cols = 1 << 20});
    QCOMPARE(t.cols(), TableLayout::MaxCols);

    t.apply(TableSpec{.sizedFor = 21});
    QCOMPARE(t.height, 22 * TableLayout::RowTwips);
    QCOMPARE(t.scrollBars, 0);
    t.apply(TableSpec{.sizedFor = 10'000'000});
    QCOMPARE(t.height, TableLayout::MaxHeight);
    QCOMPARE(t.scrollBars, 2);
}

QTEST_GUILESS_MAIN(TestSteps)
#include "test_steps.moc"
