// The catalogue storage on damaged, odd and unreachable files: full disks,
// read-only folders, folders and dangling links where files should be,
// damaged record files and indexes edited by hand. Whatever the files are,
// no call crashes or hangs, reads give the documented result, and a write
// that cannot succeed leaves the index byte for byte and nothing beside it.
#include "catalogue/Module2.h"
#include "catalogue/codepage.h"
#include "catalogue/records.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestCatalogue = testsupport::Catalogue;

namespace {

const QByteArray SampleIndex = "; katalog\r\n[Casopis]\r\nPocet sekci=2\r\nSekce1=Recenze\r\nPolozek1=12\r\n"
                               "Sekce2=Novinky\r\n\r\n[CD]\r\nPocet sekci=1\r\nSekce1=Dema\r\n";

// A small memory file system mounted over a folder for as long as it lives.
// Mounting needs root (CI runs as root); error() says why it failed.
class Tmpfs
{
public:
    Tmpfs(const QString &folder, const QByteArray &options)
        : m_path(QFile::encodeName(folder)), m_options(options)
    {
        QDir().mkpath(folder);
        m_mounted =
            ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, m_options.constData()) == 0;
        if (!m_mounted)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

    bool remountReadOnly()
    {
        if (::mount("tmpfs", m_path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                    m_options.constData()) == 0)
            return true;
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

private:
    QByteArray m_path;
    QByteArray m_options;
    QString m_error;
    bool m_mounted = false;
};

// Fills the file system that holds folder until a write fails.
void fillUp(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray chunk(1024, 'f');
    while (filler.write(chunk) == chunk.size()) {
    }
}

// The files in folder, but for the lock file that saves leave beside the
// index for all later saves to lock (it is empty).
QStringList entries(const QString &folder)
{
    QStringList list =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    list.removeAll(QStringLiteral(".Sekce.ini.zorvik-lock"));
    list.sort();
    return list;
}

QList<QByteArray> readLines(RecordFile &file, bool *ok = nullptr)
{
    QList<QByteArray> lines;
    const bool read = file.forEachLine([&](QByteArrayView line) {
        lines.append(line.toByteArray());
        return true;
    });
    if (ok)
        *ok = read;
    return lines;
}

// Compares line lists by size first, so that a 10 MB line does not end up in the log.
void compareLines(const QList<QByteArray> &got, const QList<QByteArray> &expected)
{
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got.at(i).size(), expected.at(i).size());
        QVERIFY2(got.at(i) == expected.at(i), qPrintable(QStringLiteral("line %1 differs").arg(i)));
    }
}

enum class Place { File, Folder, DanglingLink, LinkLoop, Unreadable, Missing, Fifo, Device };

// Puts bytes at path in the given form; an empty string when it can, else why not.
QString prepare(const QString &path, Place place, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    switch (place) {
    case Place::File:
    case Place::Unreadable: {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QStringLiteral("cannot write the test file");
        f.close();
        if (place == Place::Unreadable) {
            if (geteuid() == 0)
                return QStringLiteral("running as root: permission bits do not stop reading "
                                      "(the folder and link cases cover unreadable files)");
            QFile::setPermissions(path, {});
        }
        return {};
    }
    case Place::Folder:
        QDir().mkpath(path);
        QFile(path + QStringLiteral("/inside.txt")).open(QIODevice::WriteOnly);
        return {};
    case Place::DanglingLink:
        return QFile::link(QStringLiteral("/nonexistent-folder/gone.ini"), path)
                   ? QString()
                   : QStringLiteral("no symbolic links here");
    case Place::LinkLoop:
        return QFile::link(QFileInfo(path).fileName(), path) ? QString()
                                                             : QStringLiteral("no symbolic links here");
    case Place::Missing:
        return {};
    case Place::Fifo:
        // Opening a named pipe for reading waits for a writer: it must not be opened.
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0
                   ? QString()
                   : QStringLiteral("cannot make a named pipe");
    case Place::Device:
        // A device that never ends: a reader that opened it would read forever.
        return QFile::link(QStringLiteral("/dev/zero"), path) ? QString()
                                                              : QStringLiteral("no symbolic links here");
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Place)

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void indexWriteOnFullDisk_data();
    void indexWriteOnFullDisk();
    void indexWriteInReadOnlyFolder();
    void unreachableIndex_data();
    void unreachableIndex();
    void recordFile_data();
    void recordFile();
    void unreachableRecordFile_data();
    void unreachableRecordFile();
    void recordFileGoneBetweenOpenAndRead();
    void namedPipeSwappedIn_data();
    void namedPipeSwappedIn();
    void skippedLineCallsTheBlockHook();
    void undefinedBytesKeepTheirCodePoints();
    void indexStartingWithByteOrderMark();
    void indexWithTenThousandSections();
    void oddSectionCountsReadAsWritten_data();
    void oddSectionCountsReadAsWritten();
};

void TestFaults::indexWriteOnFullDisk_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QString>("value");
    QTest::newRow("disk full") << true << "13";
    QTest::newRow("value larger than the free space") << false << QString(100 * 1024, QLatin1Char('9'));
}

void TestFaults::indexWriteOnFullDisk()
{
    QFETCH(bool, fill);
    QFETCH(QString, value);
    TestCatalogue cat;
    Tmpfs disk(cat.path("Data"), "size=64k");
    if (!disk.mounted())
        QSKIP(qPrintable("cannot mount a small tmpfs here (needs root): " + disk.error()));
    cat.write("Data/Sekce.ini", SampleIndex);
    if (fill)
        fillUp(cat.path("Data"));
    const QStringList before = entries(cat.path("Data"));

    QVERIFY(!Module2::ZapisHodnotu("Casopis", "Polozek1", value, cat.indexPath()));

    QCOMPARE(cat.read("Data/Sekce.ini"), SampleIndex);
    QCOMPARE(entries(cat.path("Data")), before);
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "1", 5000, cat.indexPath()), QString("12"));
}

void TestFaults::indexWriteInReadOnlyFolder()
{
    TestCatalogue cat;
    std::unique_ptr<Tmpfs> disk;
    if (geteuid() == 0) {
        // Root writes through permission bits: a read-only mount stops it.
        disk = std::make_unique<Tmpfs>(cat.path("Data"), "size=1m");
        if (!disk->mounted())
            QSKIP(qPrintable("running as root and cannot mount a tmpfs to make read-only: " + disk->error()));
        cat.write("Data/Sekce.ini", SampleIndex);
        if (!disk->remountReadOnly())
            QSKIP(qPrintable("cannot remount the tmpfs read-only: " + disk->error()));
    } else {
        cat.write("Data/Sekce.ini", SampleIndex);
        QFile::setPermissions(cat.path("Data"), QFile::ReadOwner | QFile::ExeOwner);
    }

    Module2::ZapisHodnotu("Casopis", "Polozek1", "13", cat.indexPath());
    Module2::ZapisHodnotu("DVD", "Polozek1", "4", cat.indexPath());

    if (!disk)
        QFile::setPermissions(cat.path("Data"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(cat.read("Data/Sekce.ini"), SampleIndex);
    QCOMPARE(entries(cat.path("Data")), QStringList{"Sekce.ini"});
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "1", 5000, cat.indexPath()), QString("12"));
}

void TestFaults::unreachableIndex_data()
{
    QTest::addColumn<Place>("place");
    QTest::newRow("index is a folder") << Place::Folder;
    QTest::newRow("index is a dangling link") << Place::DanglingLink;
    QTest::newRow("index is a link to itself") << Place::LinkLoop;
    QTest::newRow("index unreadable") << Place::Unreadable;
    QTest::newRow("index is a named pipe") << Place::Fifo;
    QTest::newRow("index is a link to a device") << Place::Device;
}

// Reads give the caller's default; a write is refused and changes nothing.
void TestFaults::unreachableIndex()
{
    QFETCH(Place, place);
    TestCatalogue cat;
    const QString skip = prepare(cat.indexPath(), place, SampleIndex);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    const QStringList before = entries(cat.path("Data"));

    for (const char *def : {"", "1", "0"})
        QCOMPARE(Module2::CtiHodnotu("Casopis", "Pocet sekci", def, 5000, cat.indexPath()), QString(def));
    if (place == Place::LinkLoop)
        return; // a write may replace the loop with a new index, like a missing one
    QVERIFY(!Module2::ZapisHodnotu("Casopis", "Polozek1", "13", cat.indexPath()));

    QCOMPARE(entries(cat.path("Data")), before);
    if (place == Place::Folder)
        QCOMPARE(entries(cat.indexPath()), QStringList{"inside.txt"});
    if (place == Place::Unreadable) {
        QFile::setPermissions(cat.indexPath(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(cat.read("Data/Sekce.ini"), SampleIndex);
    }
}

void TestFaults::recordFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("needle");

    const qsizetype block = RecordFile::BlockSize;
    const QByteArray tenMegabytes(10 << 20, 'r');
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{} << QByteArray("a");
    QTest::newRow("NUL bytes") << QByteArray("a\0b\tc\r\n\0\r\nd", 11)
                               << QList<QByteArray>{QByteArray("a\0b\tc", 5), QByteArray(1, '\0'), "d"}
                               << QByteArray(1, '\0');
    QTest::newRow("10 MB line") << tenMegabytes + "\r\nnext\tx" << QList<QByteArray>{tenMegabytes, "next\tx"}
                                << QByteArray("rr");
    QTest::newRow("undefined windows-1250 bytes")
        << QByteArray("\x81\x83\x88\x90\x98\tx\r\n\x8a\x9a")
        << QList<QByteArray>{"\x81\x83\x88\x90\x98\tx", "\x8a\x9a"} << QByteArray("\x88");
    QTest::newRow("ends inside CR LF")
        << QByteArray("a\tb\r\nc\r") << QList<QByteArray>{"a\tb", "c"} << QByteArray("c");
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n") << QList<QByteArray>{} << QByteArray("x");
    QTest::newRow("lines of blanks") << QByteArray(" \r\n\t\r\n") << QList<QByteArray>{" ", "\t"}
                                     << QByteArray("\t");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "Doom\t1/96\r\nQuake")
                                     << QList<QByteArray>{"Doom\t1/96", "Quake"} << QByteArray("Doom");
    QTest::newRow("byte order mark only")
        << QByteArray("\xEF\xBB\xBF") << QList<QByteArray>{} << QByteArray("\xBB");
    QTest::newRow("byte order mark later is text") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                                 "b")
                                                   << QList<QByteArray>{"a", "\xEF\xBB\xBF"
                                                                             "b"}
                                                   << QByteArray("b");

    // The reader works in blocks: line ends that straddle a block's edge.
    const QByteArray full(block - 1, 'x');
    QTest::newRow("CR LF across the block edge")
        << full + "\r\ny" << QList<QByteArray>{full, "y"} << QByteArray("y");
    QTest::newRow("lone CR at the block edge")
        << full + "\ry" << QList<QByteArray>{full, "y"} << QByteArray("x");
    QTest::newRow("file ends with CR at the block edge")
        << full + "\r" << QList<QByteArray>{full} << QByteArray("x");
    const QByteArray exact(block - 2, 'x');
    QTest::newRow("line end on the block edge, empty line next")
        << exact + "\r\n\r\nz" << QList<QByteArray>{exact, "z"} << QByteArray("z");
    const QByteArray twoBlocks(2 * block + 5, 'w');
    QTest::newRow("line over two blocks")
        << "a\r\n" + twoBlocks + "\nb" << QList<QByteArray>{"a", twoBlocks, "b"} << QByteArray("wb");

    // A line longer than the reader keeps comes as its first MaxLineLength
    // bytes, one record; the rest of it is skipped, also by the search.
    const qsizetype max = RecordFile::MaxLineLength;
    const QByteArray longest(max, 'm');
    QTest::newRow("line of the longest length")
        << longest + "\r\nn" << QList<QByteArray>{longest, "n"} << QByteArray("mn");
    QTest::newRow("line one longer than kept")
        << "a\n" + longest + "z\r\nb" << QList<QByteArray>{"a", longest, "b"} << QByteArray("z");
    QTest::newRow("longest line then CR LF at the cut")
        << longest + "\r\nb" << QList<QByteArray>{longest, "b"} << QByteArray("b");
    QTest::newRow("line cut right before its CR")
        << longest.first(max - 1) + "\r\nb" << QList<QByteArray>{longest.first(max - 1), "b"}
        << QByteArray("b");
    QTest::newRow("line of three lengths, lone CR") << longest + QByteArray(2 * max, 'z') + "\rb\tc"
                                                    << QList<QByteArray>{longest, "b\tc"} << QByteArray("z");
    QTest::newRow("long last line without line end") << "a\r\n" + longest + QByteArray(max / 2, 'z')
                                                     << QList<QByteArray>{"a", longest} << QByteArray("mz");
}

// Every line as it is, except the empty ones; the search hands on exactly
// the lines that contain the needle.
void TestFaults::recordFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, needle);
    TestCatalogue cat;
    cat.write("Data/zaznamy.txt", contents);

    RecordFile file;
    QVERIFY2(file.open(cat.path("Data/zaznamy.txt")), qPrintable(file.errorString()));
    bool ok = false;
    compareLines(readLines(file, &ok), lines);
    QVERIFY(ok);

    QList<QByteArray> hits;
    QVERIFY(file.forEachLineContaining(needle, [&](QByteArrayView line) {
        hits.append(line.toByteArray());
        return true;
    }));
    QList<QByteArray> expectedHits;
    for (const QByteArray &line : lines) {
        if (line.contains(needle))
            expectedHits.append(line);
    }
    compareLines(hits, expectedHits);
}

void TestFaults::unreachableRecordFile_data()
{
    QTest::addColumn<Place>("place");
    QTest::newRow("missing") << Place::Missing;
    QTest::newRow("a folder") << Place::Folder;
    QTest::newRow("a dangling link") << Place::DanglingLink;
    QTest::newRow("a link to itself") << Place::LinkLoop;
    QTest::newRow("unreadable") << Place::Unreadable;
    QTest::newRow("a named pipe") << Place::Fifo;
    QTest::newRow("a link to a device") << Place::Device;
}

// open() says no with a reason, and reading a file that did not open hands
// on nothing.
void TestFaults::unreachableRecordFile()
{
    QFETCH(Place, place);
    TestCatalogue cat;
    const QString path = cat.path("Data/zaznamy.txt");
    const QString skip = prepare(path, place, "a\tb\r\n");
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));

    RecordFile file;
    QVERIFY(!file.open(path));
    QVERIFY(!file.errorString().isEmpty());
    bool ok = true;
    QVERIFY(readLines(file, &ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(!file.forEachLineContaining("a", [](QByteArrayView) { return true; }));
}

// The file is looked up again when it is read; one gone or replaced by a
// folder since open() makes the read fail with nothing handed on.
void TestFaults::recordFileGoneBetweenOpenAndRead()
{
    TestCatalogue cat;
    const QString path = cat.path("Data/zaznamy.txt");
    cat.write("Data/zaznamy.txt", "a\tb\r\nc\r\n");

    RecordFile file;
    QVERIFY(file.open(path));
    QVERIFY(QFile::remove(path));
    bool ok = true;
    QVERIFY(readLines(file, &ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(!file.errorString().isEmpty());

    QVERIFY(QDir().mkdir(path));
    QVERIFY(readLines(file, &ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(!file.forEachLineContaining("a", [](QByteArrayView) { return true; }));
}

void TestFaults::namedPipeSwappedIn_data()
{
    QTest::addColumn<bool>("index"); // the index swapped, else a record file
    QTest::newRow("record file") << false;
    QTest::newRow("index") << true;
}

// Another writer in a shared folder swaps the file's name with a named pipe
// over and over (renameat2 exchange), so that a look at the path and the
// open that follows see different things. No read waits on the pipe: each
// one reads the whole file or finds no file. The reads run in a child
// process that an alarm ends, should one wait after all.
void TestFaults::namedPipeSwappedIn()
{
#if defined(__SANITIZE_THREAD__)
    QSKIP("ThreadSanitizer cannot follow a child forked from threads that starts a thread of its own");
#endif
    QFETCH(bool, index);
    TestCatalogue cat;
    const QString path = index ? cat.indexPath() : cat.path("Data/zaznamy.txt");
    const QByteArray lines = "a\tb\r\nc\r\n";
    cat.write(index ? "Data/Sekce.ini" : "Data/zaznamy.txt", index ? SampleIndex : lines);
    const QString pipe = cat.path("Data/roura");
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(pipe);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0 ||
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0)
        QSKIP("no renameat2 exchange on this file system");

    constexpr int Reads = 3000;
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            while (!done)
                ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE);
        });
        int wrong = 0;
        for (int i = 0; i < Reads; ++i) {
            if (index) {
                const QString value = Module2::CtiHodnotu("Casopis", "Polozek1", "-", 100, path);
                wrong += value != QLatin1String("12") && value != QLatin1String("-");
                continue;
            }
            RecordFile file;
            if (!file.open(path))
                continue;
            bool ok = false;
            const QList<QByteArray> read = readLines(file, &ok);
            wrong += ok ? read != QList<QByteArray>{"a\tb", "c"} : !read.isEmpty();
        }
        done = true;
        swapper.join();
        ::_exit(wrong == 0 ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(!WIFSIGNALED(status), "a read waited on the named pipe");
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a read gave other lines than the file's");
}

// The rest of an overlong line without a line end is skipped a block at a
// time, each block followed by the block hook as a read block is: a long
// skip lets the window breathe like a long read.
void TestFaults::skippedLineCallsTheBlockHook()
{
    TestCatalogue cat;
    constexpr qint64 Size = qint64(64) << 20; // sparse: NUL bytes without a line end
    {
        QFile file(cat.path("dlouhy.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(Size));
        QVERIFY(file.seek(Size));
        QVERIFY(file.write("\r\ndalsi\r\n") == 9);
    }
    RecordFile file;
    QVERIFY(file.open(cat.path("dlouhy.txt")));
    int hooks = 0;
    file.setBlockHook([&] {
        ++hooks;
        return true;
    });
    QList<qsizetype> sizes;
    QVERIFY(file.forEachLine([&](QByteArrayView line) {
        sizes.append(line.size());
        return true;
    }));
    QCOMPARE(sizes, (QList<qsizetype>{RecordFile::MaxLineLength, 5}));
    QVERIFY2(hooks >= Size / RecordFile::BlockSize - 1, qPrintable(QString::number(hooks)));
}

// Bytes that windows-1250 leaves undefined are neither lost nor refused.
void TestFaults::undefinedBytesKeepTheirCodePoints()
{
    TestCatalogue cat;
    cat.write("Data/zaznamy.txt", "\x81\x83\x88\x90\x98\t\xe8\r\n");
    RecordFile file;
    QVERIFY(file.open(cat.path("Data/zaznamy.txt")));
    const QList<QByteArray> lines = readLines(file);
    QCOMPARE(lines.size(), 1);
    const QString text = cp1250::decode(lines.first());
    QCOMPARE(text, QStringView(u"\u0081\u0083\u0088\u0090\u0098\t\u010d").toString());
    QCOMPARE(cp1250::encode(text), lines.first());
}

void TestFaults::indexStartingWithByteOrderMark()
{
    TestCatalogue cat;
    const QByteArray bom = "\xEF\xBB\xBF";
    cat.write("Data/Sekce.ini", bom + SampleIndex.mid(SampleIndex.indexOf('[')));
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Pocet sekci", "", 5000, cat.indexPath()), QString("2"));
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Sekce1", "", 5000, cat.indexPath()), QString("Recenze"));

    Module2::ZapisHodnotu("Casopis", "Polozek1", "40", cat.indexPath());
    QVERIFY(cat.read("Data/Sekce.ini").startsWith(bom + "[Casopis]\r\n"));
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "", 5000, cat.indexPath()), QString("40"));

    cat.write("Data/Sekce.ini", bom + bom + "[Casopis]\r\nPocet sekci=2\r\n");
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Pocet sekci", "d", 5000, cat.indexPath()), QString("d"));
}

void TestFaults::indexWithTenThousandSections()
{
    TestCatalogue cat;
    QByteArray index;
    for (int i = 0; i < 10000; ++i)
        index += "[S" + QByteArray::number(i) + "]\r\nPocet sekci=" + QByteArray::number(i % 15) +
                 "\r\nPolozek1=" + QByteArray::number(i) + "\r\n\r\n";
    cat.write("Data/Sekce.ini", index);

    QCOMPARE(Module2::CtiHodnotu("S0", "Pocet sekci", "", 5000, cat.indexPath()), QString("0"));
    QCOMPARE(Module2::CtiHodnotu("s9999", "POLOZEK1", "", 5000, cat.indexPath()), QString("9999"));
    QCOMPARE(Module2::CtiHodnotu("S10000", "Polozek1", "1", 5000, cat.indexPath()), QString("1"));

    Module2::ZapisHodnotu("S9999", "Polozek1", "7", cat.indexPath());
    Module2::ZapisHodnotu("S5000", "Polozek2", "8", cat.indexPath());
    Module2::ZapisHodnotu("CD", "Polozek1", "9", cat.indexPath());
    QByteArray expected = index;
    expected.replace("[S9999]\r\nPocet sekci=9\r\nPolozek1=9999\r\n",
                     "[S9999]\r\nPocet sekci=9\r\nPolozek1=7\r\n");
    expected.replace("Polozek1=5000\r\n", "Polozek1=5000\r\nPolozek2=8\r\n");
    expected += "[CD]\r\nPolozek1=9\r\n";
    QCOMPARE(cat.read("Data/Sekce.ini"), expected);
}

void TestFaults::oddSectionCountsReadAsWritten_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("negative") << "-1"
                              << "-1";
    QTest::newRow("beyond 32 bits") << "99999999999"
                                    << "99999999999";
    QTest::newRow("digits and a letter") << "3x"
                                         << "3x";
    QTest::newRow("blanks around, dropped") << " 3 "
                                            << "3";
    QTest::newRow("blanks kept by quotes") << "\" 3 \""
                                           << " 3 ";
    QTest::newRow("fourteen with a leading zero") << "014"
                                                  << "014";
}

// An odd count reaches the caller as text, whether the index was edited by
// hand or written by the program.
void TestFaults::oddSectionCountsReadAsWritten()
{
    QFETCH(QString, stored);
    QFETCH(QString, read);
    TestCatalogue cat;
    cat.write("Data/Sekce.ini", "[CD]\r\nPocet sekci=" + stored.toLatin1() + "\r\nSekce1=Dema\r\n");
    QCOMPARE(Module2::CtiHodnotu("CD", "Pocet sekci", "", 5000, cat.indexPath()), read);

    cat.write("Data/Sekce.ini", "[CD]\r\nPocet sekci=1\r\nSekce1=Dema\r\n");
    Module2::ZapisHodnotu("CD", "Pocet sekci", stored, cat.indexPath());
    QCOMPARE(cat.read("Data/Sekce.ini"), "[CD]\r\nPocet sekci=" + stored.toLatin1() + "\r\nSekce1=Dema\r\n");
    QCOMPARE(Module2::CtiHodnotu("CD", "Pocet sekci", "", 5000, cat.indexPath()), read);
}

QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
