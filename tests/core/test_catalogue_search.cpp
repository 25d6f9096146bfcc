// The catalogue search and the full listing into a row store, which read
// the section files on two threads, against the same work done one file
// after the other (into a target that is no row store): the same rows in
// the same order, and the observer told the same things in the same order.
#include "core/CatalogueSearch.h"

#include "catalogue/codepage.h"
#include "support/testsupport.h"

#include <QTest>

namespace {

// Forwards to a row store; being no row store itself, it gets the rows of
// one file after the other.
class OneByOne : public RowTarget
{
public:
    // Keeps a reference only; the store has to outlive this wrapper, which in the test it does,
    // both living in the same scope.
    explicit OneByOne(RowStore &store) : m_store(store) {}
    int rows() const override { return m_store.rows(); }
    // Both overloads forward, so byte lines and string lines reach the store just as they would
    // with the store as the target.
    void appendLine(QByteArrayView line) override { m_store.appendLine(line); }
    void appendLine(const QString &line) override { m_store.appendLine(line); }
    void setText(int row, int col, const QString &text) override { m_store.setText(row, col, text); }

private:
    RowStore &m_store;
};

// Writes down what the search or the listing tells.
struct Log : searchcore::SearchObserver, searchcore::ListingObserver
{
    void sectionHits(qint64 hits, const searchcore::ColumnWidths &w, const QString &header) override
    {
        // Only widths 0 and 3 go into the line, so the other widths are not compared.
        lines << QStringLiteral("hits %1 %2 %3 %4").arg(hits).arg(w[0]).arg(w[3]).arg(header);
    }
    void resumePoint(qint64 n) override { lines << QStringLiteral("resume %1").arg(n); }
    void sectionBegun(int maximum) override { lines << QStringLiteral("begun %1").arg(maximum); }
    void firstRow() override { lines << QStringLiteral("first row"); }
    // Records are counted, not logged, so a large listing does not swell lines. sectionListed
    // writes the running count, which shows where each section ended.
    void recordListed() override { ++records; }
    void sectionListed() override { lines << QStringLiteral("listed %1").arg(records); }
    void blockRead() override { ++blocks; }
    QStringList lines;
    qint64 records = 0;
    qint64 blocks = 0;
};

// Starts at row 1, leaving out the header row. Each row is joined with '|' into one string, so a
// failing comparison shows whole rows.
QStringList cellsOf(const RowStore &store)
{
    QStringList cells;
    for (int r = 1; r < store.rows(); ++r) {
        QStringList row;
        for (int c = 0; c < store.cols(); ++c)
            row << store.text(r, c);
        cells << row.join(QLatin1Char('|'));
    }
    return cells;
}

// A catalogue of three magazine sections of many records each, with a
// section name holding a tab (its rows keep their cells as strings).
void writeLarge(const testsupport::Catalogue &catalogue)
{
    // The index declares 4 sections, but the loop gives a path and a count only to sections 1 to
    // 3; section 4 gets just a name, after the loop.
    QByteArray index = "[Casopis]\r\nPocet sekci=4\r\n";
    for (int n = 1; n <= 3; ++n) {
        QByteArray lines;
        // 40000 lines per file. Every 50th title carries " Zorvikon", which is 800 per file and
        // 2400 in all for the "Zorvikon" search.
        for (int i = 0; i < 40000; ++i)
            lines += "Hra " + QByteArray::number((i * 7919 + n) % 100000) + (i % 50 == 0 ? " Zorvikon" : "") +
                     "\t" + QByteArray::number(i % 12 + 1) + "/0" + QByteArray::number(n) + "\t" +
                     QByteArray::number(i % 150) + "\r\n";
        catalogue.write(QStringLiteral("Data/Casopis/s%1.txt").arg(n), lines);
        index +=
            "Sekce" + QByteArray::number(n) + "=" +
            (n == 2 ? QByteArray("Sekce\tdruh\xE1") : cp1250::encode(QStringLiteral("Sekce č. %1").arg(n))) +
            "\r\nCesta" + QByteArray::number(n) + "=\\Data\\Casopis\\s" + QByteArray::number(n) +
            ".txt\r\nPolozek" + QByteArray::number(n) + "=40000\r\n";
    }
    index += "Sekce4=speci\xE1l\r\n";
    catalogue.write(QStringLiteral("Data/Sekce.ini"), index);
}

} // namespace

class TestCatalogueSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsOneFileAfterAnother_data();
    void sameAsOneFileAfterAnother();
    void looseSearch_data();
    void looseSearch();
    void partingCharactersMatchNothing_data();
    void partingCharactersMatchNothing();
};

// QTest calls initTestCase before any test function, so every search below reads with the variable
// already set.
void TestCatalogueSearch::initTestCase()
{
    // Small catalogues too are read on two threads.
    qputenv("ZORVIK_THREADS", "2");
}

void TestCatalogueSearch::sameAsOneFileAfterAnother_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("medium");
    QTest::addColumn<QString>("text"); // "*" lists the medium
    // A path relative to the catalogue that is deleted before the searches run; an empty string
    // deletes nothing.
    QTest::addColumn<QString>("removed");

    const int casopis = int(Medium::Casopis);
    const int cd = int(Medium::CD);
    const int dvd = int(Medium::DVD);
    QTest::newRow("magazine") << "search_magazine" << casopis << "a"
                              << "";
    QTest::newRow("magazine, listing") << "search_listing" << casopis << "*"
                                       << "";
    QTest::newRow("DVD, listing") << "search_listing" << dvd << "*"
                                  << "";
    QTest::newRow("CD") << "search_disc" << cd << "e"
                        << "";
    QTest::newRow("DVD, recovery at the last section") << "search_disc" << dvd << "e"
                                                       << "";
    // Deleting this file in the middle of the CD sections is what this row's name calls recovery
    // in the middle.
    QTest::newRow("CD, recovery in the middle") << "search_disc" << cd << "e"
                                                << "Data/CD/patche.txt";
    QTest::newRow("CD, a text no file can hold") << "search_disc" << cd << "日本"
                                                 << "";
    // An empty fixture name gives a fresh catalogue, which writeLarge fills at the top of the
    // test.
    QTest::newRow("many records, search") << "" << casopis << "Zorvikon"
                                          << "";
    QTest::newRow("many records, listing") << "" << casopis << "*"
                                           << "";
    QTest::newRow("many records, listing without a file") << "" << casopis << "*"
                                                          << "Data/Casopis/s2.txt";
}

void TestCatalogueSearch::sameAsOneFileAfterAnother()
{
    QFETCH(QString, fixture);
    QFETCH(int, medium);
    QFETCH(QString, text);
    QFETCH(QString, removed);

    testsupport::Catalogue catalogue(fixture);
    if (fixture.isEmpty())
        writeLarge(catalogue);
    // QVERIFY fails the row if the file cannot be removed, so a mistyped path does not quietly run
    // against the full catalogue.
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(catalogue.path(removed)));

    // Both branches return a string, so the listing's result and the search's ending compare
    // through one QCOMPARE. "*" picks the listing whatever the match mode.
    const auto run = [&](RowTarget &target, Log &log, searchcore::Match match = searchcore::Match::Exact) {
        if (text == QLatin1String("*"))
            return QStringLiteral("began %1")
                .arg(searchcore::listMedium(*catalogue.value(), Medium(medium), target, log));
        const searchcore::Needle needle(text, match);
        // Magazines go through searchMagazine; every other medium goes through searchDisc, with
        // the medium passed on.
        const searchcore::Ending ending =
            Medium(medium) == Medium::Casopis
                ? searchcore::searchMagazine(*catalogue.value(), needle, target, log)
                : searchcore::searchDisc(*catalogue.value(), Medium(medium), needle, target, log);
        return QStringLiteral("ending %1").arg(int(ending));
    };

    RowStore both;
    // Both stores get the same column count before the run, so cellsOf compares rows of equal
    // width.
    both.setCols(searchcore::ResultColumns);
    Log bothLog;
    const QString bothEnd = run(both, bothLog);

    RowStore single;
    single.setCols(searchcore::ResultColumns);
    // The wrapped store is the same kind as the other one, so the only difference between the two
    // runs is whether the target is itself a row store.
    OneByOne oneByOne(single);
    Log singleLog;
    const QString singleEnd = run(oneByOne, singleLog);

    QCOMPARE(bothEnd, singleEnd);
    QCOMPARE(cellsOf(both), cellsOf(single));
    QCOMPARE(bothLog.lines, singleLog.lines);
    QCOMPARE(bothLog.records, singleLog.records);
    QCOMPARE(bothLog.blocks, singleLog.blocks);
    // For the generated catalogue, equal results must also be non-trivial: 2400 search hits, or
    // tens of thousands of listed rows.
    if (fixture.isEmpty())
        QVERIFY(both.rows() > 1000);

    // The loose search too, on both threads and one file after the other.
    if (text == QLatin1String("*"))
        return;
    RowStore looseBoth;
    looseBoth.setCols(searchcore::ResultColumns);
    Log looseBothLog;
    const QString looseBothEnd = run(looseBoth, looseBothLog, searchcore::Match::Loose);
    RowStore looseSingle;
    looseSingle.setCols(searchcore::ResultColumns);
    OneByOne looseOneByOne(looseSingle);
    Log looseSingleLog;
    const QString looseSingleEnd = run(looseOneByOne, looseSingleLog, searchcore::Match::Loose);
    QCOMPARE(looseBothEnd, looseSingleEnd);
    QCOMPARE(cellsOf(looseBoth), cellsOf(looseSingle));
    // The loose runs are compared by ending, rows and logged lines; the record and block counters
    // are not checked here.
    QCOMPARE(looseBothLog.lines, looseSingleLog.lines);
}

void TestCatalogueSearch::looseSearch_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("medium");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("looseOnly"); // titles the loose search finds besides the exact one's

    const int casopis = int(Medium::Casopis);
    const int cd = int(Medium::CD);
    const int dvd = int(Medium::DVD);
    QTest::newRow("magazine, diacritics") << "search_magazine" << casopis << "zlutoucky"
                                          << "" << QStringList{"ŽLUŤOUČKÝ", "Příliš žluťoučký kůň"};
    QTest::newRow("magazine, typed with them") << "search_magazine" << casopis << "ŽLUŤOUČKÝ"
                                               << "" << QStringList{"Příliš žluťoučký kůň"};
    QTest::newRow("magazine, case") << "search_magazine" << casopis << "doom iii"
                                    << "" << QStringList{"Doom III", "Doom III"};
    // An empty list means the loose search finds exactly the exact search's titles.
    QTest::newRow("magazine, exact hits found again") << "search_magazine" << casopis << "Doom"
                                                      << "" << QStringList{};
    QTest::newRow("CD, normal ending") << "search_disc" << cd << "BETA"
                                       << "" << QStringList{"Beta demo"};
    QTest::newRow("CD, recovery in the middle") << "search_disc" << cd << "zeta"
                                                << "Data/CD/patche.txt" << QStringList{"Zeta hudba"};
    QTest::newRow("DVD, recovery at the last section") << "search_disc" << dvd << "REPORTAZ"
                                                       << "" << QStringList{"Zeta reportáž"};
    QTest::newRow("a text no file can hold") << "search_disc" << dvd << "日本"
                                             << "" << QStringList{};
}

// The loose search finds every row the exact one finds and the rows that
// differ from the text only in letter case and diacritics; the disc search
// goes into its recovery at the same section whichever search runs.
void TestCatalogueSearch::looseSearch()
{
    QFETCH(QString, fixture);
    QFETCH(int, medium);
    QFETCH(QString, text);
    QFETCH(QString, removed);
    QFETCH(QStringList, looseOnly);

    testsupport::Catalogue catalogue(fixture);
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(catalogue.path(removed)));
    // Collects column 0 of each row from row 1 on, leaving the header out, and returns the ending
    // so the two modes can be compared.
    const auto run = [&](searchcore::Match match, QStringList *titles, Log &log) {
        RowStore rows;
        rows.setCols(searchcore::ResultColumns);
        const searchcore::Needle needle(text, match);
        const searchcore::Ending ending =
            Medium(medium) == Medium::Casopis
                ? searchcore::searchMagazine(*catalogue.value(), needle, rows, log)
                : searchcore::searchDisc(*catalogue.value(), Medium(medium), needle, rows, log);
        for (int r = 1; r < rows.rows(); ++r)
            *titles << rows.text(r, 0);
        return ending;
    };
    QStringList exact;
    QStringList loose;
    Log exactLog;
    Log looseLog;
    const searchcore::Ending exactEnding = run(searchcore::Match::Exact, &exact, exactLog);
    const searchcore::Ending looseEnding = run(searchcore::Match::Loose, &loose, looseLog);
    QCOMPARE(looseEnding, exactEnding);
    // Only the "resume" lines are compared, because the hit lines carry counts that differ between
    // the two modes.
    const auto resumes = [](const Log &log) { return log.lines.filter(QStringLiteral("resume")); };
    QCOMPARE(resumes(looseLog), resumes(exactLog));

    // Both lists are sorted, so the comparison ignores the order rows arrive in but still keeps
    // duplicates.
    QStringList expected = exact + looseOnly;
    expected.sort();
    loose.sort();
    QCOMPARE(loose, expected);
}

void TestCatalogueSearch::partingCharactersMatchNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a tab between two fields") << "Doom\t2/05";
    QTest::newRow("a tab alone") << "\t";
    QTest::newRow("a CR LF") << "Doom\r\n";
    QTest::newRow("a line feed") << "\n";
    QTest::newRow("a carriage return") << "14\r";
}

// A tab parts a record's fields and a line end its records: a text holding
// one finds nothing, exact or loose, though its other characters are there.
void TestCatalogueSearch::partingCharactersMatchNothing()
{
    QFETCH(QString, text);
    testsupport::Catalogue catalogue(QStringLiteral("search_magazine"));
    // Each parting text is tried in both modes, with a fresh store for each search.
    for (const searchcore::Match match : {searchcore::Match::Exact, searchcore::Match::Loose}) {
        const auto found = [&](const QString &t) {
            RowStore rows;
            rows.setCols(searchcore::ResultColumns);
            Log log;
            searchcore::searchMagazine(*catalogue.value(), searchcore::Needle(t, match), rows, log);
            // Minus one for the header row, which leaves the number of hits.
            return rows.rows() - 1;
        };
        QCOMPARE(found(text), 0);
        // The needle keeps one byte per character, tabs and line ends included. The zero hits
        // therefore come from the search itself, not from a needle that was stripped.
        QVERIFY(searchcore::Needle(text, match).bytes.size() == text.size());
    }
    // The record the texts are cut from is there.
    RowStore rows;
    rows.setCols(searchcore::ResultColumns);
    Log log;
    // A needle built with the text alone, without a match mode.
    searchcore::searchMagazine(*catalogue.value(), searchcore::Needle(QStringLiteral("Doom")), rows, log);
    bool there = false;
    for (int r = 1; r < rows.rows(); ++r)
        there =
            there || (rows.text(r, 0) == QStringLiteral("Doom") && rows.text(r, 1) == QStringLiteral("2/05"));
    QVERIFY(there);
}

QTEST_GUILESS_MAIN(TestCatalogueSearch)
#include "test_catalogue_search.moc"
