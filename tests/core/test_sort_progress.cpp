// How a long sort tells its progress: the sort's own measure, read on
// another thread while it runs, and the pace at which a screen reader is
// told it.
#include "core/RowSort.h"
#include "core/RowStore.h"
#include "core/sort_progress.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Each data function fills QTest's table for the test of the same name, and QTest runs that test
// once per row.
class TestSortProgress : public QObject
{
    Q_OBJECT

private slots:
    void measureGrowsToTheEnd_data();
    void measureGrowsToTheEnd();
    void stoppedSortNeverReachesTheEnd();
    void tellingSteps_data();
    void tellingSteps();
    void tellingPaceOverALongSort_data();
    void tellingPaceOverALongSort();
};

namespace {

// A column of series titles that repeat, long enough that the sort's keys
// go past their first chunk.
void fill(RowStore &store, int rows)
{
    // The tab in each line splits it into the two columns: a title in column 0, which the sorts
    // below key on, and the row's index in column 1.
    store.setCols(2);
    for (int i = 0; i < rows; ++i) {
        // The unsigned product wraps at 32 bits, so shifted parts of it vary from row to row; the
        // modulo limits keep at most 40 series numbers and 500 part numbers, so titles repeat and
        // share long prefixes.
        const quint32 x = quint32(i) * 2654435761u;
        store.appendLine(QStringLiteral("Příběhy čarodějova učně %1: Návrat %2\t%3")
                             .arg((x >> 8) % 40)
                             .arg((x >> 16) % 500)
                             .arg(i));
    }
}

} // namespace

void TestSortProgress::measureGrowsToTheEnd_data()
{
    QTest::addColumn<int>("rows");
    // Any other value sorts with sortRowsInRuns, using runs of that many rows.
    QTest::addColumn<int>("runRows"); // 0: as sortRows sorts
    // Given to the sort through ZORVIK_THREADS for the length of the call.
    QTest::addColumn<QByteArray>("threads");

    QTest::newRow("whole, one thread") << 200000 << 0 << QByteArray("1");
    QTest::newRow("whole, two threads") << 200000 << 0 << QByteArray("2");
    // 300000 rows in runs of 70000 make four full runs and a last one of 20000 before the merge.
    QTest::newRow("in runs, merged on two threads") << 300000 << 70000 << QByteArray("2");
    // 10001 rows in runs of 2500 leave four full runs and a last run holding one row.
    QTest::newRow("in runs, a last run of one row") << 10001 << 2500 << QByteArray("1");
    // Below 100000 rows only the rise and the final 1000 are checked.
    QTest::newRow("one row") << 1 << 0 << QByteArray("1");
}

// Read on another thread while the sort runs, the measure only grows, is
// seen between its start and its end on a sort of some length, and reads
// 1000 once the sort is done.
void TestSortProgress::measureGrowsToTheEnd()
{
    QFETCH(int, rows);
    QFETCH(int, runRows);
    QFETCH(QByteArray, threads);

    // The old value, null when the variable was unset, lets the guard put back or remove it, so
    // each data row starts from the same environment.
    const QByteArray oldThreads = qgetenv("ZORVIK_THREADS");
    qputenv("ZORVIK_THREADS", threads);
    const auto restore = qScopeGuard([&] {
        if (oldThreads.isNull())
            qunsetenv("ZORVIK_THREADS");
        else
            qputenv("ZORVIK_THREADS", oldThreads);
    });

    RowStore store;
    fill(store, rows);
    // -1 stands for nothing written yet by the sort, so the first written value can be told apart
    // from the start.
    std::atomic<int> progress{-1};
    std::atomic<bool> done{false};
    // Only the reader thread writes seen before join, so the main thread reads it afterwards
    // without a lock.
    std::vector<int> seen;
    std::thread reader([&] {
        while (!done.load()) {
            const int value = progress.load();
            // Only changes are kept, so many samples of one value make one entry.
            if (seen.empty() || seen.back() != value)
                seen.push_back(value);
            std::this_thread::yield();
        }
    });
    const bool sorted = runRows ? rowsort::sortRowsInRuns(store, 0, runRows, nullptr, &progress)
                                : rowsort::sortRows(store, 0, nullptr, &progress);
    // The reader finishes its current pass and stops; join waits for it before seen is read.
    done = true;
    reader.join();

    QVERIFY(sorted);
    // The end is checked on progress itself, as the reader may have stopped before it sampled
    // 1000.
    QCOMPARE(progress.load(), 1000);
    for (size_t k = 1; k < seen.size(); ++k) {
        // A drop right after the -1 mark is not checked; from the first written value on, each
        // entry must be at least the one before.
        if (seen[k - 1] >= 0 && seen[k] < seen[k - 1])
            QFAIL(qPrintable(
                QStringLiteral("the measure went back from %1 to %2").arg(seen[k - 1]).arg(seen[k])));
    }
    // A short sort may finish between two samples, so a value strictly between 0 and 1000 is only
    // required from 100000 rows up.
    if (rows >= 100000)
        QVERIFY2(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 1000; }),
                 "no value between the start and the end was seen");
}

// With the stop flag set before the call, both sorts return false and leave the measure below
// 1000.
void TestSortProgress::stoppedSortNeverReachesTheEnd()
{
    RowStore store;
    fill(store, 5000);
    std::atomic<int> progress{-1};
    const std::atomic<bool> stop{true};
    QVERIFY(!rowsort::sortRows(store, 0, &stop, &progress));
    QVERIFY(progress.load() < 1000);
    QVERIFY(!rowsort::sortRowsInRuns(store, 0, 1000, &stop, &progress));
    QVERIFY(progress.load() < 1000);
}

void TestSortProgress::tellingSteps_data()
{
    QTest::addColumn<int>("toldAt"); // -1: nothing said before; 0: "Řazení" said as the sort began
    QTest::addColumn<int>("toldPercent");
    // Elapsed is in ms since the sort began; permille is the sort's measure, said as permille / 10
    // percent.
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("permille");
    QTest::addColumn<QString>("said");

    QTest::newRow("not in the first 2 s") << -1 << -1 << 1999 << 400 << QString();
    QTest::newRow("from 2 s on") << -1 << -1 << 2000 << 400 << QStringLiteral("Řazení, 40 procent");
    QTest::newRow("2.5 s after the start's announcement") << 0 << -1 << 2499 << 400 << QString();
    // 409 permille is said as 40, since the percent is permille / 10 rounded down.
    QTest::newRow("2.5 s after the start's announcement, then")
        << 0 << -1 << 2500 << 409 << QStringLiteral("Řazení, 40 procent");
    QTest::newRow("not within 2.5 s of the last") << 3000 << 40 << 5499 << 700 << QString();
    QTest::newRow("2.5 s after the last")
        << 3000 << 40 << 5500 << 700 << QStringLiteral("Řazení, 70 procent");
    // 6 s have passed since the last announcement, but 409 gives 40, the percent already told, so
    // nothing is said.
    QTest::newRow("a share said already") << 3000 << 40 << 9000 << 409 << QString();
    QTest::newRow("the end is not said") << -1 << -1 << 3000 << 1000 << QString();
    QTest::newRow("99 is") << -1 << -1 << 3000 << 999 << QStringLiteral("Řazení, 99 procent");
    // 15 permille gives 1, 30 gives 3, 5 gives 0; the word after the number changes with the
    // count.
    QTest::newRow("one") << -1 << -1 << 3000 << 15 << QStringLiteral("Řazení, 1 procento");
    QTest::newRow("two to four") << -1 << -1 << 3000 << 30 << QStringLiteral("Řazení, 3 procenta");
    QTest::newRow("none yet") << -1 << -1 << 3000 << 5 << QStringLiteral("Řazení, 0 procent");
}

void TestSortProgress::tellingSteps()
{
    QFETCH(int, toldAt);
    QFETCH(int, toldPercent);
    QFETCH(int, elapsed);
    QFETCH(int, permille);
    QFETCH(QString, said);

    // Given what was told last, the time and the measure, tell returns the text to say, empty for
    // nothing, and the told state to keep.
    const sortprogress::Step step = sortprogress::tell({toldAt, toldPercent}, elapsed, permille);
    QCOMPARE(step.say, said);
    // When nothing is said, told must come back unchanged; when something is said, it must record
    // this moment and the percent.
    if (said.isEmpty()) {
        QCOMPARE(step.told.at, qint64(toldAt));
        QCOMPARE(step.told.percent, toldPercent);
    } else {
        QCOMPARE(step.told.at, qint64(elapsed));
        QCOMPARE(step.told.percent, permille / 10);
    }
}

void TestSortProgress::tellingPaceOverALongSort_data()
{
    QTest::addColumn<bool>("startSaid");
    QTest::addColumn<int>("length"); // ms the sort takes
    QTest::addColumn<QStringList>("said");

    // Asked every 50 ms, as the window's bar timer asks; the measure grows
    // evenly to the end.
    QTest::newRow("12 s, after \"Řazení\"")
        << true << 12000
        << QStringList{"2500 Řazení, 20 procent", "5000 Řazení, 41 procent", "7500 Řazení, 62 procent",
                       "10000 Řazení, 83 procent"};
    // The first announcement comes at 2000 ms with 400 permille, the next 2500 ms later at 4500
    // with 900; the chance after that, 7000 ms, lies past the end.
    QTest::newRow("5 s, nothing said before")
        << false << 5000 << QStringList{"2000 Řazení, 40 procent", "4500 Řazení, 90 procent"};
    // 1950 ms ends before the 2 s mark, and the announcement at 0 would put the first one at 2500
    // anyway.
    QTest::newRow("a short sort says nothing") << true << 1950 << QStringList();
}

// Over a whole sort: nothing in its first 2 s, then at most every 2.5 s.
void TestSortProgress::tellingPaceOverALongSort()
{
    QFETCH(bool, startSaid);
    QFETCH(int, length);
    QFETCH(QStringList, said);

    // A default Told stands for nothing said before; at = 0 stands for the start's announcement.
    sortprogress::Told told;
    if (startSaid)
        told.at = 0;
    QStringList heard;
    // The last ask is at elapsed == length, where the measure reaches 1000, which is not said.
    for (int elapsed = 0; elapsed <= length; elapsed += 50) {
        const sortprogress::Step step =
            sortprogress::tell(told, elapsed, int(qint64(elapsed) * 1000 / length));
        // Feeding the returned state into the next ask is what spaces the announcements.
        told = step.told;
        if (!step.say.isEmpty())
            heard << QStringLiteral("%1 %2").arg(elapsed).arg(step.say);
    }
    QCOMPARE(heard, said);
}

QTEST_GUILESS_MAIN(TestSortProgress)
#include "test_sort_progress.moc"
