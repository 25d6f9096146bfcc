// The row store and the generic sort without widgets: cells, columns cut at
// the right, owner bits that go with their rows, and the sort order that
// both the window and the command-line search use; what a row keeps of a
// long line.
#include "core/CatalogueSearch.h"
#include "core/GridSortKey.h"
#include "core/RowSort.h"
#include "core/RowStore.h"
#include "catalogue/codepage.h"
#include "support/testsupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every cell of every row, and whether its bytes read the same.
QStringList cellsOf(const RowStore &store, int cols)
{
    QStringList cells;
    for (int r = 1; r < store.rows(); ++r) {
        for (int c = 0; c < cols; ++c) {
            QByteArrayView bytes;
            const bool asBytes = store.cellBytes(r, c, &bytes);
            if (asBytes && QString::fromLatin1(bytes) != QString::fromLatin1(store.text(r, c).toLatin1()) &&
                cp1250::decode(bytes) != store.text(r, c))
                cells << QStringLiteral("<bytes differ>");
            cells << store.text(r, c);
        }
    }
    return cells;
}

// Restores the stores' block limit when a test lowered it.
struct BlockLimit
{
    explicit BlockLimit(int blocks) { RowStore::setBlockLimit(blocks); }
    ~BlockLimit() { RowStore::setBlockLimit(RowStore::MaxBlocks); }
};

QStringList column(const RowStore &store, int col)
{
    QStringList cells;
    for (int r = 1; r < store.rows(); ++r)
        cells << store.text(r, col);
    return cells;
}

// Cell n of a long mixed column: numbers, Czech words, long shared
// beginnings (past the sort's first key chunk), repeats, characters that
// expand in the collation, and text that windows-1250 cannot hold.
QString mixedCell(quint32 n)
{
    static const QStringList words{"Šachy", "sachy",  "Čert",    "cert", "chata", "hrad", "Hrad", "Žába",
                                   "ábel",  "Straße", "Strasse", "日本", "",      " 12 ", "1e3"};
    quint32 x = n * 2654435761u;
    x ^= x >> 13;
    switch (x % 5) {
    case 0:
        return QString::number(x % 1000);
    case 1:
        return words[int((x >> 8) % quint32(words.size()))];
    case 2:
        return QStringLiteral("Společný dlouhý začátek názvu %1").arg((x >> 8) % 50);
    case 3:
        return words[int((x >> 8) % quint32(words.size()))] + QLatin1Char(' ') +
               QString::number((x >> 16) % 7);
    default:
        return QStringLiteral("Hra %1").arg((x >> 8) % 300);
    }
}

// Cell n of a column of series titles: a series name of two to six words,
// a part and a subtitle, so that many cells share their first 20 to 40
// bytes and the sort compares far past its first key chunk. Some titles are
// the series name alone (a beginning of the others), some repeat, some
// differ from others only in case or accents, near their end too.
QString seriesCell(quint32 n)
{
    static const QStringList series{"Hrdinové meče a magie",
                                    "Hrdinove Meče a Magie",
                                    "Příběhy čarodějova učně",
                                    "Příběhy čarodějova učně z Údolí",
                                    "Dlouhá cesta ďábelského rytíře Šimona",
                                    "Dlouhá cesta ďábelského rytíře Šimona Chrabrého",
                                    "Válka o Žluťoučký kůň",
                                    "Need for Speed"};
    static const QStringList subtitles{"Návrat",      "návrat",      "Navrat",        "Návrát",
                                       "Chrám stínů", "chrám Stínů", "Ztracená země", "Ztracena zeme",
                                       "Úsvit",       "usvit"};
    quint32 x = n * 2654435761u;
    x ^= x >> 15;
    const QString &name = series[int(x % quint32(series.size()))];
    switch ((x >> 8) % 6) {
    case 0:
        return name;
    case 1:
        return name + QStringLiteral(" %1").arg((x >> 12) % 12);
    default:
        return name + QStringLiteral(" %1: %2").arg((x >> 12) % 12).arg(subtitles[int((x >> 16) % 10)]);
    }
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
    void longCellsKeepTheirStart_data();
    void longCellsKeepTheirStart();
    void listingOfLongLinesStaysBounded();
    void sortOfManyRows_data();
    void sortOfManyRows();
    void sortInRuns_data();
    void sortInRuns();
    void textsInTheCollatorsOrder();
    void appendedRowsKeepTheirCells_data();
    void appendedRowsKeepTheirCells();
    void sharedCellsReadAsTheirLine();
    void appendedRowsKeepTheirSharedCells_data();
    void appendedRowsKeepTheirSharedCells();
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

void TestRowStore::longCellsKeepTheirStart_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");
    const QString a(RowStore::MaxCellLength, QLatin1Char('a'));
    const QString b(RowStore::MaxCellLength + 1, QLatin1Char('b'));
    const QString w = QString(RowStore::MaxCellLength * 3, QChar(0x3A9)); // Ω: a row of strings
    QTest::newRow("fields of the longest kept length") << a + "\t" + a + "\tc" << QStringList{a, a, "c"};
    QTest::newRow("first field one longer")
        << b + "\t2\t3" << QStringList{b.first(RowStore::MaxCellLength), "2", "3"};
    QTest::newRow("middle field much longer")
        << "1\t" + b.repeated(100) + "\t3" << QStringList{"1", b.first(RowStore::MaxCellLength), "3"};
    QTest::newRow("last kept field long, more fields after")
        << "1\t2\t" + b + "\t4\t5" << QStringList{"1", "2", b.first(RowStore::MaxCellLength)};
    QTest::newRow("cells outside windows-1250")
        << w + "\tx\t" + w
        << QStringList{w.first(RowStore::MaxCellLength), "x", w.first(RowStore::MaxCellLength)};
}

// A cell keeps the first MaxCellLength characters of its field, what a
// table can show; the fields after a long one keep their columns.
void TestRowStore::longCellsKeepTheirStart()
{
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    RowStore store;
    store.setCols(3);
    store.appendLine(line);
    store.appendLine(line);
    store.setText(2, 1, line);
    for (int col = 0; col < 3; ++col)
        QVERIFY2(store.text(1, col) == cells.at(col), qPrintable(QString::number(col)));
    QCOMPARE(store.text(2, 1).size(), std::min(line.size(), RowStore::MaxCellLength));
}

// A listing of a record file of 4 MiB lines keeps only what its cells show:
// run in a child process whose address space is bounded to well below the
// file's size.
void TestRowStore::listingOfLongLinesStaysBounded()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than the bound allows");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer reserves more address space than the bound allows");
#endif
#endif
    constexpr qint64 Line = qint64(4) << 20;
    constexpr int Lines = 128; // 512 MiB, a sparse file of NUL bytes and line ends
    testsupport::Catalogue cat;
    cat.write("Data/Sekce.ini", "[Casopis]\r\nPocet sekci=1\r\nSekce1=Velky\r\nCesta1=\\Data\\velky.txt\r\n");
    {
        QFile big(cat.path("Data/velky.txt"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        for (int k = 1; k <= Lines; ++k) {
            QVERIFY(big.seek(k * Line - 2));
            QVERIFY(big.write("\r\n") == 2);
        }
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // What the process holds now, and 192 MiB for the listing.
        long pages = 0;
        FILE *statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
            ::_exit(2);
        std::fclose(statm);
        const rlim_t bound = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(192) << 20);
        const struct rlimit limit = {bound, bound};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        try {
            RowStore rows;
            rows.setCols(searchcore::ResultColumns);
            searchcore::ListingObserver quiet;
            searchcore::listMedium(*cat.value(), Medium::Casopis, rows, quiet);
            if (rows.rows() != Lines + 1 || rows.text(Lines, 0).size() != RowStore::MaxCellLength ||
                rows.text(Lines, 3) != QLatin1String("Velky"))
                ::_exit(3);
        } catch (const std::bad_alloc &) {
            ::_exit(4);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestRowStore::sortOfManyRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("series"); // series titles in place of the long mixed column
    // Below and above the size from which the sort runs on two threads: the
    // order is the same either way. With 200000 rows the sort's arrays are
    // mapped blocks, and the rows in their new order take the items' memory.
    QTest::newRow("one thread") << 3000 << false << false;
    QTest::newRow("two threads, mapped arrays") << 200000 << false << false;
    QTest::newRow("two threads, descending") << 120000 << true << false;
    // Titles that share long beginnings, in large ranges of equal chunks.
    QTest::newRow("series, one thread") << 5000 << false << true;
    QTest::newRow("series, two threads") << 100000 << false << true;
    QTest::newRow("series, descending") << 40000 << true << true;
}

void TestRowStore::sortOfManyRows()
{
    QFETCH(int, rows);
    QFETCH(bool, descending);
    QFETCH(bool, series);

    RowStore store;
    std::vector<QString> cells;
    std::vector<QByteArray> first;
    std::vector<QByteArray> full;
    for (int i = 0; i < rows; ++i) {
        cells.push_back(series ? seriesCell(quint32(i)) : mixedCell(quint32(i)));
        store.appendLine(cells.back());
        first.push_back(gridsort::sortKey(cells.back(), gridsort::Levels::First));
        full.push_back(gridsort::sortKey(cells.back()));
    }
    // The order the sort promises: first-level keys, then the full keys (or
    // the collator where a character expands), then the rows' own order.
    std::vector<quint32> expected(static_cast<size_t>(rows));
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(), [&](quint32 a, quint32 b) {
        int c = first[a] < first[b] ? -1 : (first[b] < first[a] ? 1 : 0);
        if (c == 0 && cells[a] != cells[b]) {
            if (gridsort::hasExpansion(QStringView(cells[a])) ||
                gridsort::hasExpansion(QStringView(cells[b])))
                c = gridsort::compareTexts(cells[a], cells[b]);
            else
                c = full[a] < full[b] ? -1 : (full[b] < full[a] ? 1 : 0);
        }
        return descending ? c > 0 : c < 0;
    });
    const std::vector<quint32> order = rowsort::sortedOrder(store, 0, descending);
    QCOMPARE(order.size(), expected.size());
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != expected[i])
            QFAIL(qPrintable(QStringLiteral("place %1: row %2 (\"%3\"), expected row %4 (\"%5\")")
                                 .arg(i)
                                 .arg(order[i])
                                 .arg(cells[order[i]])
                                 .arg(expected[i])
                                 .arg(cells[expected[i]])));

    // The sort of the rows themselves, which the listing, the search and
    // the opening use, leaves them in the same order.
    if (!descending) {
        RowStore inPlace;
        for (const QString &cell : cells)
            inPlace.appendLine(cell);
        QVERIFY(rowsort::sortRows(inPlace, 0));
        QCOMPARE(inPlace.rows(), rows + 1);
        for (int i = 0; i < rows; ++i)
            if (inPlace.text(i + 1, 0) != cells[expected[size_t(i)]])
                QFAIL(qPrintable(QStringLiteral("place %1: \"%2\", expected \"%3\"")
                                     .arg(i)
                                     .arg(inPlace.text(i + 1, 0))
                                     .arg(cells[expected[size_t(i)]])));
    }
}

void TestRowStore::sortInRuns_data()
{
    QTest::addColumn<QStringList>("words"); // empty: the long mixed column
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("runRows");
    QTest::addColumn<QByteArray>("threads");
    QTest::addColumn<bool>("stopped");

    const QStringList repeats{"hrad", "Hrad", "12", "hrad", "chata"};
    const QStringList accents{"Šachy", "sachy", "Sachy", "šachy", "ŠACHY",
                              "šach",  "sach",  "Šach",  "cert",  "Čert"};
    const QStringList expansions{"Straße", "Strasse", "STRASSE", "strasse", "™",  "TM",  "tm",
                                 "…",      "...",     "ß",       "ss",      "SS", "a™b", "aTMb"};
    // The collator weighs "l·" as one letter, after "l" only by its dot.
    const QStringList middleDot{"l·b", "la",   "lb", "L·a", "l·",    "l",  "·",
                                "a·b", "l··a", "ll", "Ela", "el·la", "ell"};
    const QStringList wide{"日本", "Ωmega", "ωmega", "omega", "Omega", "Ω", "日", "b", "ω"};
    const QStringList numbers{"10", "2", " 3 ", "2.0", "2,0", "-1", "a", "1e3", "10a", "0", "-0", "b"};
    const QStringList empty{"", " ", "a", "", "  ", "A"};

    // Equal cells in every run, and their rows' order kept across the runs.
    QTest::newRow("repeats across runs") << repeats << 200 << 7 << QByteArray("1") << false;
    QTest::newRow("repeats, two threads") << repeats << 200 << 7 << QByteArray("2") << false;
    QTest::newRow("accents and case") << accents << 300 << 16 << QByteArray("2") << false;
    QTest::newRow("expansions") << expansions << 300 << 5 << QByteArray("1") << false;
    QTest::newRow("expansions, two threads") << expansions << 301 << 5 << QByteArray("2") << false;
    QTest::newRow("cells only strings hold") << wide << 250 << 9 << QByteArray("2") << false;
    QTest::newRow("numbers and texts") << numbers << 400 << 3 << QByteArray("1") << false;
    QTest::newRow("empty cells") << empty << 100 << 2 << QByteArray("2") << false;
    // A last run of one row, and two runs (runs of the smallest size, two
    // rows, are the empty cells' above).
    QTest::newRow("a last run of one row") << accents << 65 << 4 << QByteArray("1") << false;
    QTest::newRow("two runs") << numbers << 40 << 39 << QByteArray("2") << false;
    // Runs large enough that each is itself sorted on two threads, with keys
    // past the first chunk.
    QTest::newRow("long mixed column, two threads")
        << QStringList() << 30000 << 4000 << QByteArray("2") << false;
    QTest::newRow("long mixed column, one thread")
        << QStringList() << 9000 << 1000 << QByteArray("1") << false;
    // Titles that share long beginnings, merged from runs small and large.
    QStringList series;
    for (quint32 n = 0; n < 500; ++n)
        series << seriesCell(n);
    QTest::newRow("series, small runs") << series << 3000 << 37 << QByteArray("1") << false;
    QTest::newRow("series, two threads") << series << 30000 << 7000 << QByteArray("2") << false;
    // A stop asked for before the sort: false, and the rows as they were.
    QTest::newRow("stopped") << accents << 300 << 16 << QByteArray("2") << true;
}

void TestRowStore::sortInRuns()
{
    QFETCH(QStringList, words);
    QFETCH(int, rows);
    QFETCH(int, runRows);
    QFETCH(QByteArray, threads);
    QFETCH(bool, stopped);

    const QByteArray oldThreads = qgetenv("ZORVIK_THREADS");
    qputenv("ZORVIK_THREADS", threads);
    const auto restore = qScopeGuard([&] {
        if (oldThreads.isNull())
            qunsetenv("ZORVIK_THREADS");
        else
            qputenv("ZORVIK_THREADS", oldThreads);
    });

    // The second column names the row, so that the rows' order is seen
    // whole, equal cells included; the bits go with their rows.
    RowStore inRuns;
    RowStore reference;
    for (RowStore *store : {&inRuns, &reference}) {
        store->setCols(2);
        for (int i = 0; i < rows; ++i) {
            const auto x = quint32(i) * 2654435761u;
            const QString cell =
                words.isEmpty() ? mixedCell(quint32(i)) : words[int((x >> 8) % quint32(words.size()))];
            store->appendLine(cell + QLatin1Char('\t') + QString::number(i));
            store->setCellBits(i + 1, 1, quint8(i % 4));
        }
    }
    const std::atomic<bool> stop{stopped};
    QCOMPARE(rowsort::sortRowsInRuns(inRuns, 0, runRows, &stop), !stopped);
    if (!stopped)
        reference.reorder(rowsort::sortedOrder(reference, 0));
    QCOMPARE(inRuns.rows(), rows + 1);
    for (int r = 1; r <= rows; ++r) {
        if (inRuns.text(r, 1) != reference.text(r, 1))
            QFAIL(qPrintable(
                QStringLiteral("place %1: \"%2\" (row %3), expected \"%4\" (row %5)")
                    .arg(r - 1)
                    .arg(inRuns.text(r, 0), inRuns.text(r, 1), reference.text(r, 0), reference.text(r, 1))));
        QCOMPARE(inRuns.text(r, 0), reference.text(r, 0));
        QCOMPARE(inRuns.cellBits(r, 1), reference.cellBits(r, 1));
    }
}

void TestRowStore::appendedRowsKeepTheirCells_data()
{
    QTest::addColumn<bool>("announced");
    // A store announced to hold many rows takes large blocks at once, and
    // the room left in the last one goes back to the system as its rows are
    // moved: rows written into that room afterwards keep their cells.
    QTest::newRow("small blocks") << false;
    QTest::newRow("large blocks, their room given back") << true;
}

void TestRowStore::appendedRowsKeepTheirCells()
{
    QFETCH(bool, announced);
    // Rows moved from another store keep their cells, wide rows among them,
    // and their bits; the other store keeps its header alone.
    RowStore store;
    store.setCols(4);
    store.setText(0, 0, "Název:");
    store.appendLine(QStringLiteral("a\t1\t2\tx"));
    RowStore other;
    other.setCols(5);
    other.setText(0, 0, "jiný");
    if (announced)
        other.reserveRows(1 << 16);
    other.appendLine(QStringLiteral("b\t3\t4\ty\tnavíc"));
    other.appendLine(QStringLiteral("日本\t5"));
    other.setCellBits(1, 2, 3);
    for (int i = 0; i < 5000; ++i)
        other.appendLine(QStringLiteral("řádek %1\t%1").arg(i));
    store.appendRows(other);

    QCOMPARE(store.rows(), 5004);
    QCOMPARE(store.cols(), 4);
    QCOMPARE(store.text(0, 0), QStringLiteral("Název:"));
    QCOMPARE(store.text(1, 3), QStringLiteral("x"));
    QCOMPARE(store.text(2, 3), QStringLiteral("y"));
    QCOMPARE(store.text(2, 4), QString());
    QCOMPARE(store.cellBits(2, 2), quint8(3));
    QCOMPARE(store.text(3, 0), QStringLiteral("日本"));
    QCOMPARE(store.text(5003, 0), QStringLiteral("řádek 4999"));
    QCOMPARE(other.rows(), 1);
    QCOMPARE(other.text(0, 0), QStringLiteral("jiný"));

    // Both stay usable: rows written after the move land where they should.
    store.appendLine(QStringLiteral("z\t9"));
    store.setText(3, 0, QStringLiteral("přepsáno"));
    other.appendLine(QStringLiteral("c\t7"));
    QCOMPARE(store.text(5004, 0), QStringLiteral("z"));
    QCOMPARE(store.text(3, 0), QStringLiteral("přepsáno"));
    QCOMPARE(store.text(5003, 1), QStringLiteral("4999"));
    QCOMPARE(other.text(1, 0), QStringLiteral("c"));
    for (int i = 0; i < 20000; ++i)
        store.appendLine(QStringLiteral("další %1\t%1").arg(i));
    QCOMPARE(store.rows(), 25005);
    QCOMPARE(store.text(5005, 0), QStringLiteral("další 0"));
    QCOMPARE(store.text(25004, 1), QStringLiteral("19999"));
    QCOMPARE(store.text(5003, 0), QStringLiteral("řádek 4999"));
}

void TestRowStore::sharedCellsReadAsTheirLine()
{
    // A row that ends with a shared cell reads as the line with the cell
    // joined on, before and after its cells change, its bits are set, the
    // rows are reordered and the columns are cut.
    const QByteArray name("Recenze \xe8\xedsla"); // "Recenze čísla"
    const QByteArray longField(RowStore::MaxCellLength + 10, 'x');
    const QList<QByteArray> lines{"a\tb\tc", "\t\t",       "\xe8\x61j\t1\t2",
                                  "",        "x\ty\tz\tw", longField + "\t2\t3"};
    RowStore plain;
    RowStore shared;
    plain.setCols(4);
    shared.setCols(4);
    const int number = shared.sharedCell(name);
    QCOMPARE(number, 0);
    QCOMPARE(shared.sharedCell(name), number);
    QCOMPARE(shared.sharedCell("a\tb"), -1);
    for (const QByteArray &line : lines) {
        plain.appendLine(QByteArrayView(line + '\t' + name));
        shared.appendLine(QByteArrayView(line), number);
    }
    QCOMPARE(shared.text(1, 3), QStringLiteral("Recenze čísla"));
    QCOMPARE(shared.text(2, 3), QStringLiteral("Recenze čísla"));
    QCOMPARE(shared.text(5, 3), QStringLiteral("w")); // a fourth field of its own keeps its place
    QCOMPARE(shared.text(6, 0).size(), RowStore::MaxCellLength);
    QCOMPARE(cellsOf(shared, 5), cellsOf(plain, 5));

    for (RowStore *store : {&plain, &shared}) {
        store->setText(1, 1, QStringLiteral("Q"));
        store->setText(2, 3, QStringLiteral("jiná"));
        store->setText(3, 2, QStringLiteral("Ω")); // strings from now on
        store->setCellBits(4, 3, 2);
        store->reorder({5, 4, 3, 2, 1, 0});
    }
    QCOMPARE(cellsOf(shared, 5), cellsOf(plain, 5));
    QCOMPARE(shared.text(6, 1), QStringLiteral("Q"));
    QCOMPARE(shared.text(6, 3), QStringLiteral("Recenze čísla"));
    QCOMPARE(shared.cellBits(3, 3), quint8(2));
    QCOMPARE(shared.text(3, 1), QStringLiteral("Recenze čísla")); // an empty line's next field
    for (RowStore *store : {&plain, &shared}) {
        store->setCols(3);
        store->setCols(4);
    }
    QCOMPARE(cellsOf(shared, 5), cellsOf(plain, 5));
    QCOMPARE(shared.text(1, 3), QString());

    // The numbers run out; the same bytes keep theirs.
    RowStore many;
    for (int i = 1; i < RowStore::MaxSharedCells; ++i)
        QCOMPARE(many.sharedCell(QByteArray::number(i)), i - 1);
    QCOMPARE(many.sharedCell("last"), RowStore::MaxSharedCells - 1);
    QCOMPARE(many.sharedCell("one too many"), -1);
    QCOMPARE(many.sharedCell("1"), 0);
}

void TestRowStore::appendedRowsKeepTheirSharedCells_data()
{
    QTest::addColumn<int>("takenHere"); // shared cells the table holds first
    QTest::addColumn<int>("blockLimit");
    QTest::newRow("the same numbers") << 0 << int(RowStore::MaxBlocks);
    QTest::newRow("numbered anew") << 3 << int(RowStore::MaxBlocks);
    QTest::newRow("no number left") << RowStore::MaxSharedCells << int(RowStore::MaxBlocks);
    QTest::newRow("no block left: rows copied, then kept as strings") << 3 << 1;
}

void TestRowStore::appendedRowsKeepTheirSharedCells()
{
    QFETCH(int, takenHere);
    QFETCH(int, blockLimit);
    const BlockLimit limit(blockLimit);
    // Rows moved from the stores of two sections keep their section's name,
    // whatever number the name had there and gets here; the table reads as
    // one filled with the whole lines.
    RowStore table;
    RowStore plain;
    table.setCols(4);
    plain.setCols(4);
    for (int i = 0; i < takenHere; ++i)
        table.sharedCell(QByteArray("jiná ") + QByteArray::number(i));
    table.appendLine(QByteArrayView("a\t1\t2\tvlastní"));
    plain.appendLine(QByteArrayView("a\t1\t2\tvlastní"));
    for (const QByteArray &name : {QByteArray("Recenze"), QByteArray("N\xe1vody")}) {
        RowStore section;
        section.setCols(4);
        section.sharedCell("nepoužitá");
        const int number = section.sharedCell(name);
        for (int i = 0; i < 3000; ++i) {
            const QByteArray fields =
                "\xf8\xe1\x64\x65k " + QByteArray::number(i) + "\t" + QByteArray::number(i) + "\t7";
            section.appendLine(QByteArrayView(fields), number);
            plain.appendLine(QByteArrayView(fields + '\t' + name));
        }
        table.appendRows(section);
        QCOMPARE(section.rows(), 1);
    }
    QCOMPARE(cellsOf(table, 4), cellsOf(plain, 4));
    QCOMPARE(table.text(3001, 3), QStringLiteral("Recenze"));
    QCOMPARE(table.text(6001, 3), QStringLiteral("Návody"));

    // Rows added afterwards, past the room of the blocks when their number
    // is limited, land where they should too.
    const int number = table.sharedCell("Dema");
    for (int i = 0; i < 40000; ++i) {
        const QByteArray fields =
            "dal\xb9\xed " + QByteArray::number(i) + "\t" + QByteArray::number(i) + "\t1";
        table.appendLine(QByteArrayView(fields), number);
        plain.appendLine(QByteArrayView(number >= 0 ? fields + "\tDema" : fields));
    }
    table.setText(2, 0, QStringLiteral("přepsáno"));
    plain.setText(2, 0, QStringLiteral("přepsáno"));
    QCOMPARE(cellsOf(table, 4), cellsOf(plain, 4));
    QByteArrayView last;
    QCOMPARE(table.cellBytes(table.rows() - 1, 0, &last), blockLimit == int(RowStore::MaxBlocks));
}

// Texts sort as the Czech collator orders them: "ch" after "h", accents
// and case deciding last, expansions, and "l·", which the collator weighs as
// one letter.
void TestRowStore::textsInTheCollatorsOrder()
{
    const QStringList cells{"l·b",   "la",    "lb",    "L·a",    "l·",      "l",    "·",     "a·b",
                            "l··a",  "ll",    "Ela",   "el·la",  "ell",     "hrad", "chata", "Chata",
                            "cesta", "čert",  "Čert",  "Straße", "strasse", "ß",    "ss",    "žába",
                            "zebra", "ábel",  "abel",  "Abel",   "l·l",     "L·L",  "el·l",  "el",
                            "sk·ho", "ského", "skcho", "l·ho",   "lcho",    "·h",   "ch"};
    RowStore store;
    for (const QString &cell : cells)
        store.appendLine(cell);
    std::vector<quint32> expected(size_t(cells.size()));
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](quint32 a, quint32 b) { return gridsort::compareTexts(cells[a], cells[b]) < 0; });
    const std::vector<quint32> order = rowsort::sortedOrder(store, 0);
    QStringList got;
    QStringList want;
    for (size_t i = 0; i < order.size(); ++i) {
        got << cells[order[i]];
        want << cells[expected[i]];
    }
    QCOMPARE(got, want);
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "test_rowstore.moc"
