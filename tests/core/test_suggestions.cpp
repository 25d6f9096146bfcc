// The way forward after a miss: the approximate match against the edit
// table worked out cell by cell, and the loose count, the other media's
// counts and the closest titles on the sample catalogue.
#include "core/suggestions.h"

#include "catalogue/codepage.h"
#include "support/testsupport.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

// Lets SearchOptions serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(searchcore::SearchOptions)

namespace {

// The fewest edits (a letter added, dropped or changed, two neighbours
// swapped) that turn pattern into some part of text, from the whole table.
int editsByTable(const QByteArray &pattern, const QByteArray &text)
{
    const qsizetype m = pattern.size();
    const qsizetype n = text.size();
    // Row 0 stays all zeros, so a match may begin at any text position at no cost; column 0 counts
    // i letters dropped from the pattern.
    std::vector<std::vector<int>> d(size_t(m + 1), std::vector<int>(size_t(n + 1), 0));
    for (qsizetype i = 1; i <= m; ++i)
        d[size_t(i)][0] = int(i);
    for (qsizetype i = 1; i <= m; ++i) {
        for (qsizetype j = 1; j <= n; ++j) {
            // Dropping a pattern letter or taking one more text letter costs one edit each.
            int best = std::min(d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1);
            best = std::min(best, d[size_t(i - 1)][size_t(j - 1)] + (pattern[i - 1] == text[j - 1] ? 0 : 1));
            // The last two letters on each side are the same pair reversed, so one swap reaches
            // this cell from d[i-2][j-2].
            if (i > 1 && j > 1 && pattern[i - 1] == text[j - 2] && pattern[i - 2] == text[j - 1])
                best = std::min(best, d[size_t(i - 2)][size_t(j - 2)] + 1);
            d[size_t(i)][size_t(j)] = best;
        }
    }
    // The minimum over the whole last row lets a match end anywhere, and includes j = 0 where the
    // whole pattern is dropped, so the result is never above m; for an empty text it is m.
    int best = d[size_t(m)][0];
    for (qsizetype j = 1; j <= n; ++j)
        best = std::min(best, d[size_t(m)][size_t(j)]);
    return best;
}

// Draws each of the length letters uniformly from the given set, so one seeded generator gives the
// same text on every run.
QByteArray randomText(QRandomGenerator &random, qsizetype length, const char *letters)
{
    const auto count = int(qstrlen(letters));
    QByteArray text;
    for (qsizetype i = 0; i < length; ++i)
        text.append(letters[random.bounded(count)]);
    return text;
}

} // namespace

// Tests on the sample catalogue read the copy made once in initTestCase.
class TestSuggestions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchAsTheTableSays();
    void matchExamples_data();
    void matchExamples();
    void wayForward_data();
    void wayForward();
    void stopEndsItEmpty();

private:
    // Made in initTestCase and kept for every later test.
    std::unique_ptr<testsupport::Catalogue> m_sample;
};

void TestSuggestions::initTestCase()
{
    m_sample = std::make_unique<testsupport::Catalogue>();
    QVERIFY(
        testsupport::copyTree(QStringLiteral(ZORVIK_SAMPLE_DATA), m_sample->path(QStringLiteral("Data"))));
}

// Checks editsWithin against the full edit table on many random patterns and texts.
void TestSuggestions::matchAsTheTableSays()
{
    // Few letters, so that swaps and repeats are common; patterns up to the
    // longest the match takes.
    QRandomGenerator random(36);
    for (int round = 0; round < 20000; ++round) {
        // Every 50th round takes the longest pattern ApproximateMatch accepts; other rounds take 1
        // to 9 letters.
        const qsizetype m = round % 50 == 0 ? searchcore::ApproximateMatch::MaxLength : 1 + random.bounded(9);
        const QByteArray pattern = randomText(random, m, "abc");
        // Texts run from 0 to m + 11 letters; in one round of three the letter d may also be
        // drawn, which no pattern holds.
        const QByteArray text = randomText(random, random.bounded(m + 12), round % 3 ? "abc" : "abcd");
        const searchcore::ApproximateMatch match(pattern);
        const int expected = editsByTable(pattern, text);
        // Since the table never gives more than m, the limit m always demands the exact count.
        for (int limit : {0, 1, 2, int(m)}) {
            const int edits = match.editsWithin(text, limit);
            // Within the limit the exact count is required; past it, only some value above the
            // limit.
            if (expected <= limit)
                QCOMPARE(edits, expected);
            else
                QVERIFY2(edits > limit, qPrintable(pattern + " in " + text));
        }
    }
}

void TestSuggestions::matchExamples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("edits");
    QTest::newRow("a letter dropped") << "mafa"
                                      << "Mafia" << 1;
    QTest::newRow("two swapped") << "mafai"
                                 << "Mafia II" << 1;
    QTest::newRow("a letter changed") << "zelezmy"
                                      << "Železný" << 1;
    QTest::newRow("a letter added") << "doomm"
                                    << "Doom III" << 1;
    QTest::newRow("inside the title, diacritics folded") << "zluťoučký"
                                                         << "Příliš žlutoučký kůň" << 0;
    QTest::newRow("two apart") << "mavfa"
                               << "Mafia" << 2;
    QTest::newRow("too far") << "quake"
                             << "Mafia" << 3;
}

void TestSuggestions::matchExamples()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, edits);
    // Only the search text is folded; the title is encoded as it stands, so the accents and
    // capitals in the title rows are left to the match.
    const searchcore::ApproximateMatch match(cp1250::encodeFolded(text));
    const int found = match.editsWithin(cp1250::encode(title), 2);
    // With the limit 2, a title three edits away, as in the quake row, only has to come back above
    // 2.
    if (edits <= 2)
        QCOMPARE(found, edits);
    else
        QVERIFY(found > 2);
}

void TestSuggestions::wayForward_data()
{
    using searchcore::Match;
    using searchcore::SearchOptions;
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchOptions>("options");
    // The rows a loose search finds when the given search missed.
    QTest::addColumn<qint64>("loose");
    // Row counts in each medium, indexed by Medium.
    QTest::addColumn<QList<qint64>>("elsewhere");
    QTest::addColumn<QStringList>("titles"); // the first ones offered

    // One zero for each medium.
    const QList<qint64> none{0, 0, 0};
    QTest::newRow("exact misses, loose finds")
        << "doom" << SearchOptions::of(Medium::Casopis) << qint64(4) << none << QStringList();
    QTest::newRow("the other media have rows") << "Lost Heaven" << SearchOptions::of(Medium::Casopis)
                                               << qint64(0) << QList<qint64>{0, 1, 1} << QStringList();
    QTest::newRow("a loose search misses elsewhere too")
        << "mafa" << SearchOptions::of(Medium::Casopis, Match::Loose) << qint64(0) << none
        << QStringList{"Mafia"};
    QTest::newRow("every medium: titles of all")
        << "Mafai" << SearchOptions::allMedia(Match::Loose) << qint64(0) << none << QStringList{"Mafia"};
    // Three letters give no closest titles.
    QTest::newRow("under four letters")
        << "maf" << SearchOptions::of(Medium::CD, Match::Loose) << qint64(0) << none << QStringList();
    QTest::newRow("nothing that close")
        << "qqqqqqqqqq" << SearchOptions::of(Medium::CD) << qint64(0) << none << QStringList();
    QTest::newRow("ten thousand characters")
        << QString(10000, QLatin1Char('m')) << SearchOptions::of(Medium::CD) << qint64(0) << none
        << QStringList();
    // Eight combining acute accents and nothing else.
    QTest::newRow("only marks") << QString(8, QChar(0x0301)) << SearchOptions::of(Medium::CD) << qint64(0)
                                << none << QStringList();
    QTest::newRow("outside windows-1250") << QStringLiteral("日本語日本語") << SearchOptions::of(Medium::DVD)
                                          << qint64(0) << none << QStringList();
    QTest::newRow("a tab") << "Mafia\tx" << SearchOptions::of(Medium::DVD) << qint64(0) << none
                           << QStringList();
}

void TestSuggestions::wayForward()
{
    QFETCH(QString, text);
    QFETCH(searchcore::SearchOptions, options);
    QFETCH(qint64, loose);
    QFETCH(QList<qint64>, elsewhere);
    QFETCH(QStringList, titles);

    // The stop callback never says stop, so the whole search runs.
    const searchcore::WayForward way =
        searchcore::wayForward(*m_sample->value(), text, options, [] { return false; });
    QCOMPARE(way.loose, loose);
    for (Medium m : Media)
        QCOMPARE(way.elsewhere[size_t(m)], elsewhere[int(m)]);
    QVERIFY(way.titles.size() <= searchcore::MaxClosestTitles);
    // Only the leading titles are fixed; others may follow, up to MaxClosestTitles.
    QCOMPARE(way.titles.mid(0, titles.size()), titles);
    if (titles.isEmpty())
        QVERIFY(way.titles.isEmpty());
}

// The callback says stop from its second call on, and the result must then offer nothing at all.
void TestSuggestions::stopEndsItEmpty()
{
    int asked = 0;
    const searchcore::WayForward way = searchcore::wayForward(
        *m_sample->value(), QStringLiteral("mafa"),
        searchcore::SearchOptions::allMedia(searchcore::Match::Loose), [&asked] { return ++asked > 1; });
    QVERIFY(!way.any());
}

QTEST_GUILESS_MAIN(TestSuggestions)
#include "test_suggestions.moc"
