// Paths of the catalogue files and reading record files.
#include "catalogue/codepage.h"
#include "catalogue/paths.h"
#include "catalogue/records.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using TestCatalogue = testsupport::Catalogue;

// Qt Test cases for two things: how a Catalogue turns backslash record values into local paths,
// and how RecordFile reads record files. The path tests build Catalogue objects from a folder, or
// from an application folder plus a data folder. They compare what appended, localPath and
// recordFile return. The reading tests write bytes into a testsupport::Catalogue, open them with
// RecordFile, and collect what forEachLine, forEachLineContaining or forEachLineContainingFolded
// hand to a callback that returns true to go on. Further slots cover byte order marks, block
// boundaries, stop checks, tab-separated fields and the windows-1250 codec in cp1250.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each slot with a _data twin once per row that the twin adds, calling the twin
    // first; QFETCH reads that row's columns back.
    void plainAppending_data();
    void plainAppending();
    void dataFolderAppending_data();
    void dataFolderAppending();
    void letterCaseLookup();
    void recordFileStaysInCatalogue_data();
    void recordFileStaysInCatalogue();
    void lookupScopeListsEachFolderOnce();
    void lines_data();
    void lines();
    void linesAcrossBlocks();
    void linesContaining_data();
    void linesContaining();
    void linesContainingAcrossBlocks();
    void replacedIsNoQuestionMark_data();
    void replacedIsNoQuestionMark();
    void hostileText_data();
    void hostileText();
    void stopCheckedWithinABlock_data();
    void stopCheckedWithinABlock();
    void utf8AcrossBlocks();
    void utf8FileNamedOnceARun();
    void fields_data();
    void fields();
    void codePage();
    void unopenable();
};

// With a single folder, the value's backslashes become slashes and the value is joined to the
// folder as text, with no separator added.
void TestRecords::plainAppending_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("index") << "/opt/zk"
                           << "\\Data\\Sekce.ini"
                           << "/opt/zk/Data/Sekce.ini";
    QTest::newRow("record file") << "/opt/zk"
                                 << "\\Data\\CD\\dema.txt"
                                 << "/opt/zk/Data/CD/dema.txt";
    // The join is literal: "/opt/zk" plus "Data/x.txt" gives "/opt/zkData/x.txt", a sibling name
    // rather than a subfolder.
    QTest::newRow("no leading backslash names another path") << "/opt/zk"
                                                             << "Data\\x.txt"
                                                             << "/opt/zkData/x.txt";
    // "/" plus "/Data/Sekce.ini" gives "//Data/Sekce.ini": the folder's own separator is not
    // merged with the value's.
    QTest::newRow("root folder keeps its separator") << "/"
                                                     << "\\Data\\Sekce.ini"
                                                     << "//Data/Sekce.ini";
    // An empty value appends nothing, so the result is the bare folder.
    QTest::newRow("missing value is the folder itself") << "/opt/zk"
                                                        << ""
                                                        << "/opt/zk";
}

// Each row checks appended and Paths::localPath together, since the comparison is made on
// localPath's result.
void TestRecords::plainAppending()
{
    QFETCH(QString, folder);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(Paths::localPath(Catalogue(folder).appended(value)), expected);
}

// A catalogue in a folder of another name: "\Data" at the start of a value
// stands for that folder; other values are appended to the application folder.
void TestRecords::dataFolderAppending_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("index") << "\\Data\\Sekce.ini"
                           << "/srv/katalog/Sekce.ini";
    QTest::newRow("record file, other letter case") << "\\DATA\\CD\\dema.txt"
                                                    << "/srv/katalog/CD/dema.txt";
    // A value that is exactly the data folder's name maps to the data folder, with no trailing
    // separator.
    QTest::newRow("the folder itself") << "\\Data"
                                       << "/srv/katalog";
    // "\Data" must be followed by a separator or by the end: "\Database" keeps its own name and is
    // joined to the application folder "/srv".
    QTest::newRow("a longer name is not the folder") << "\\Database\\x.txt"
                                                     << "/srv/Database/x.txt";
    QTest::newRow("another folder") << "\\Extra\\x.txt"
                                    << "/srv/Extra/x.txt";
    // Only a leading "\Data" is replaced; a later "Data" segment stays an ordinary folder name.
    QTest::newRow("not at the start") << "\\x\\Data\\y.txt"
                                      << "/srv/x/Data/y.txt";
}

void TestRecords::dataFolderAppending()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The first argument is the application folder and the second the data folder, as each row's
    // expected path shows.
    QCOMPARE(Paths::localPath(Catalogue("/srv", "/srv/katalog").appended(value)), expected);
}

// localPath matches letter case against the files on disk and returns the disk's spelling where a
// file matches.
void TestRecords::letterCaseLookup()
{
    TestCatalogue cat;
    cat.write("Data/Casopis/Recenze.TXT", "a\r\n");
    const Catalogue &in = *cat.value();
    // "\data\CASOPIS\recenze.txt" finds the file written as "Data/Casopis/Recenze.TXT", and the
    // result carries that spelling.
    QCOMPARE(in.localPath(in.appended("\\data\\CASOPIS\\recenze.txt")), cat.path("Data/Casopis/Recenze.TXT"));
    // Sekce.ini was never written, so nothing matches and the value's own spelling is kept under
    // the folder.
    QCOMPARE(in.localPath(in.appended("\\Data\\Sekce.ini")), cat.folder() + "/Data/Sekce.ini");
    // A drive-root-like folder with its trailing separator.
    QCOMPARE(Paths::localPath(Catalogue(cat.folder() + "/").appended("\\DATA\\casopis\\RECENZE.txt")),
             cat.folder() + "/Data/Casopis/Recenze.TXT");
}

// Each row pairs a record value with the first line of the file it should open.
void TestRecords::recordFileStaysInCatalogue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected"); // the file's first line; empty: opens nothing
    QTest::newRow("plain") << "\\Data\\Casopis\\a.txt" << QByteArray("uvnitr");
    QTest::newRow("other letter case") << "\\data\\CASOPIS\\A.TXT" << QByteArray("uvnitr");
    QTest::newRow("forward slashes") << "/Data/Casopis/a.txt" << QByteArray("uvnitr");
    // A route through ".." and "." that ends back inside Data/Casopis still opens a.txt.
    QTest::newRow(".. that stays inside") << "\\Data\\Casopis\\..\\Casopis\\.\\a.txt" << QByteArray("uvnitr");
    // Data/Odkaz is made in the test body as a link to Data/Casopis, so this link points inside
    // the catalogue and is followed.
    QTest::newRow("link inside the catalogue") << "\\Data\\Odkaz\\a.txt" << QByteArray("uvnitr");
    // tajne.txt is written beside Data, not under it, so any value that reaches it is refused.
    QTest::newRow(".. out of the catalogue") << "\\Data\\..\\tajne.txt" << QByteArray();
    QTest::newRow(".. out through a subfolder") << "\\Data\\Casopis\\..\\..\\tajne.txt" << QByteArray();
    // Forward slashes are separators as well, so ".." written with them is refused the same way.
    QTest::newRow(".. with forward slashes") << "\\Data/../tajne.txt" << QByteArray();
    QTest::newRow("many ..") << "\\Data\\..\\..\\..\\..\\..\\..\\etc\\passwd" << QByteArray();
    // A value that does not lead under "\Data" is refused, even when the file exists.
    QTest::newRow("not under \\Data") << "\\tajne.txt" << QByteArray();
    QTest::newRow("no leading backslash") << "Data\\Casopis\\a.txt" << QByteArray();
    QTest::newRow("a longer folder name") << "\\Database\\a.txt" << QByteArray();
    QTest::newRow("drive letter") << "C:\\Data\\Casopis\\a.txt" << QByteArray();
    // "%1" is filled in the test body with the catalogue folder, giving an absolute path to
    // tajne.txt.
    QTest::newRow("absolute path") << "%1/tajne.txt" << QByteArray();
    // The data folder itself is no record file and is refused.
    QTest::newRow("the folder itself") << "\\Data\\" << QByteArray();
}

// A record path leads into the catalogue folder and nowhere else: one that
// leaves it reads as a missing record file.
void TestRecords::recordFileStaysInCatalogue()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    TestCatalogue cat;
    cat.write("Data/Casopis/a.txt", "uvnitr\r\n");
    cat.write("tajne.txt", "venku\r\n");
    // Creates the link used by the "link inside the catalogue" row; the test fails at once where
    // the link cannot be made.
    QVERIFY(QFile::link(cat.path("Data/Casopis"), cat.path("Data/Odkaz")));
    // Fills "%1" in the absolute-path row with the catalogue folder.
    value = value.arg(cat.folder());

    RecordFile file;
    // A refused value comes back from recordFile as an empty path.
    const QString path = cat.value()->recordFile(value);
    // open must succeed exactly when the row expects content.
    QCOMPARE(file.open(path), !expected.isEmpty());
    // A refused value must leave an error string, and forEachLine must report failure rather than
    // a successful read of nothing.
    if (expected.isEmpty()) {
        QVERIFY(path.isEmpty());
        QVERIFY(!file.errorString().isEmpty());
        QVERIFY(!file.forEachLine([](QByteArrayView) { return true; }));
        return;
    }
    QList<QByteArray> lines;
    QVERIFY(file.forEachLine([&](QByteArrayView line) {
        lines.append(line.toByteArray());
        return true;
    }));
    // The line end is stripped, so the file's single record equals the expected text.
    QCOMPARE(lines, QList<QByteArray>{expected});
}

// A work's catalogue with listings of its own lists a folder once: a file
// added after the first look-up is not seen in other letter case through
// it, while the catalogue it was made from lists afresh.
void TestRecords::lookupScopeListsEachFolderOnce()
{
    TestCatalogue cat;
    cat.write("Data/Casopis/a.txt", "a\r\n");
    const Catalogue &plain = *cat.value();
    {
        // work keeps its own folder listings; this first case-insensitive look-up lists Casopis
        // while it holds only a.txt.
        const Catalogue work = plain.withLookups();
        QCOMPARE(work.recordFile("\\Data\\casopis\\A.txt"), cat.path("Data/Casopis/a.txt"));
        // b.txt appears after that listing was taken.
        cat.write("Data/Casopis/b.txt", "b\r\n");
        // Spelled as on disk, the value still yields b.txt's path despite the older listing.
        QCOMPARE(work.recordFile("\\Data\\Casopis\\b.txt"), cat.path("Data/Casopis/b.txt"));
        // In other letter case the kept listing has no match, so the returned path names no
        // existing file.
        QVERIFY(!QFileInfo::exists(work.recordFile("\\Data\\Casopis\\B.TXT")));
        // plain holds no listings of its own, so it lists the folder afresh and finds b.txt in any
        // case.
        QCOMPARE(plain.recordFile("\\Data\\Casopis\\B.TXT"), cat.path("Data/Casopis/b.txt"));
    }
    // A new withLookups catalogue, made after the first one is gone, lists anew and sees b.txt.
    QCOMPARE(plain.withLookups().recordFile("\\Data\\Casopis\\B.TXT"), cat.path("Data/Casopis/b.txt"));
}

// text in UTF-16 after its byte order mark, little or big endian.
static QByteArray utf16(const QString &text, bool little)
{
    // The mark comes first in the chosen byte order: FF FE for little endian, FE FF for big
    // endian.
    QByteArray bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    // Each QChar is one UTF-16 code unit. A character beyond 16 bits therefore arrives as two
    // surrogate units, and a lone surrogate is written as it stands.
    for (const QChar c : text) {
        // lo and hi are the unit's low and high bytes; for example, U+0159 gives lo 0x59 and hi
        // 0x01.
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        // Little endian writes lo then hi; big endian writes hi then lo.
        bytes += little ? lo : hi;
        bytes += little ? hi : lo;
    }
    return bytes;
}

// Writes bytes to r.txt in a new test catalogue and returns every line RecordFile hands on. A
// failed open returns the single entry "<not opened>", so it shows in the comparison instead of
// passing as an empty list.
static QList<QByteArray> readLines(const QByteArray &bytes)
{
    TestCatalogue cat;
    cat.write("r.txt", bytes);
    RecordFile file;
    QList<QByteArray> lines;
    if (!file.open(cat.path("r.txt")))
        return {"<not opened>"};
    // The callback returns true to keep reading; forEachLine's own result is not checked here.
    file.forEachLine([&](QByteArrayView line) {
        lines.append(line.toByteArray());
        return true;
    });
    return lines;
}

// Each row gives raw file bytes and the lines RecordFile should hand on, line ends removed.
void TestRecords::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("expected");
    using L = QList<QByteArray>;
    // CR LF, a lone LF and a lone CR each end a line.
    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << L{"a", "b"};
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << L{"a", "b"};
    // Empty lines are dropped, but a line of blanks or a single tab is a record and is kept.
    QTest::newRow("empty lines skipped") << QByteArray("\r\na\r\n\r\n\r\nb\r\n\r\n") << L{"a", "b"};
    QTest::newRow("line of blanks is a record") << QByteArray("a\r\n   \r\n") << L{"a", "   "};
    QTest::newRow("single tab is a record") << QByteArray("\t\r\n") << L{"\t"};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << L{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb") << L{"a", "b"};
    // A file ending in CR without LF still yields "b", not "b\r".
    QTest::newRow("ends inside CRLF") << QByteArray("a\r\nb\r") << L{"a", "b"};
    // An empty file makes no callback at all.
    QTest::newRow("empty file") << QByteArray() << L{};
    // A leading UTF-8 mark is dropped and is not part of the first line.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "a\r\n")
                                     << L{"a"};
    // The explicit length 5 keeps the NUL inside the array; RecordFile passes it on within the
    // line.
    QTest::newRow("NUL bytes kept") << QByteArray("a\0b\r\n", 5) << L{QByteArray("a\0b", 3)};
    // A file that begins with the mark is UTF-8: its lines come in
    // windows-1250, a character the code page lacks as one '?', and so each
    // byte that is no well-formed UTF-8.
    QTest::newRow("UTF-8 letters")
        << QByteArray("\xEF\xBB\xBF"
                      "P\xC5\x99\xC3\xADli\xC5\xA1\t\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\r\n"
                      "\xE2\x82\xAC 5\r\n")
        << L{"P\xF8\xEDli\x9A\t\x9Elu\x9Dou\xE8k\xFD", "\x80 5"};
    // Each character missing from windows-1250 becomes a single '?', including one outside 16
    // bits.
    QTest::newRow("UTF-8, characters the code page lacks") << QByteArray("\xEF\xBB\xBF"
                                                                         "a\xE2\x98\xBA"
                                                                         "b\xF0\x9F\x8E\xAE"
                                                                         "c\xC3\xB1\r\n")
                                                           << L{"a?b?c?"};
    // Ill-formed input gives one '?' per byte, as the expected string counts. The lone byte after
    // the last CR LF still forms a line of its own.
    QTest::newRow("UTF-8, bytes that are no UTF-8") << QByteArray("\xEF\xBB\xBF"
                                                                  "\xFF"
                                                                  "a\xC5"
                                                                  "b\xC0\xAF"
                                                                  "c\xED\xA0\x80"
                                                                  "d\xF4\x90\x80\x80"
                                                                  "e\x80\r\n\xC5")
                                                    << L{"?a?b??c???d????e?", "?"};
    // After the mark, CR LF, CR and LF end lines just as in unmarked files, and empty lines are
    // still dropped.
    QTest::newRow("UTF-8, line ends as in other files") << QByteArray("\xEF\xBB\xBF"
                                                                      "\r\n\xC5\xA1\ra\nb")
                                                        << L{"\x9A", "a", "b"};
    // A file holding only the mark yields no lines.
    QTest::newRow("only the mark") << QByteArray("\xEF\xBB\xBF") << L{};
    // A file that begins with a UTF-16 mark (Notepad's "Unicode") likewise,
    // little and big endian: one character a code unit, a character beyond
    // 16 bits, a lone surrogate and an odd last byte as one '?' each.
    for (const bool little : {true, false}) {
        const char *order = little ? "LE" : "BE";
        // The text and the expected lines are those of the UTF-8 letters row, so both encodings
        // must give the same windows-1250 bytes.
        QTest::addRow("UTF-16 %s letters", order)
            << utf16(QString::fromUtf8("Příliš\tžluťoučký\r\n€ 5\r\n"), little)
            << L{"P\xF8\xEDli\x9A\t\x9Elu\x9Dou\xE8k\xFD", "\x80 5"};
        QTest::addRow("UTF-16 %s, characters the code page lacks", order)
            << utf16(QString::fromUtf8("a☺b\U0001F3AEc\u00F1?\r\n"), little) << L{"a?b?c??"};
        QTest::addRow("UTF-16 %s, lone surrogates and an odd last byte", order)
            << utf16(QString::fromUtf16(u"a\xD800"
                                        u"b\xDC00"
                                        u"\r\nc\xD800"),
                     little) +
                   'x'
            << L{"a?b?", "c??"};
        QTest::addRow("UTF-16 %s, line ends as in other files", order)
            << utf16(QString::fromUtf8("\r\nš\ra\nb"), little) << L{"\x9A", "a", "b"};
        QTest::addRow("UTF-16 %s, only the mark", order) << utf16(QString(), little) << L{};
    }
    // A mark counts only at the file's start: later FF FE bytes and the NUL (kept by the length 7)
    // come through as plain bytes.
    QTest::newRow("UTF-16 mark further on is bytes") << QByteArray("a\r\n\xFF\xFE"
                                                                   "b\0",
                                                                   7)
                                                     << L{"a", QByteArray("\xFF\xFE"
                                                                          "b\0",
                                                                          4)};
    // Likewise, a UTF-8 mark after the start leaves the file unconverted, and its UTF-8 bytes pass
    // through raw.
    QTest::newRow("a mark further on is bytes") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                              "b\xC5\xA1")
                                                << L{"a", "\xEF\xBB\xBF"
                                                          "b\xC5\xA1"};
}

void TestRecords::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(readLines(bytes), expected);
}

void TestRecords::linesAcrossBlocks()
{
    // Lines that straddle block boundaries, a CR LF split between two
    // blocks, and one line longer than a block come whole.
    QByteArray bytes;
    QList<QByteArray> expected;
    // Lines are added until the bytes fill two blocks. Line i ends in i % 97 x's, so line lengths
    // vary and the block edges fall at differing offsets within lines.
    for (int i = 0; bytes.size() < RecordFile::BlockSize * 2; ++i) {
        QByteArray line = "radek " + QByteArray::number(i) + '\t' + QByteArray(i % 97, 'x');
        bytes += line + "\r\n";
        expected += line;
    }
    // A line longer than BlockSize cannot fit in one block, so the reader must carry it across
    // reads.
    const QByteArray longLine(RecordFile::BlockSize + 123, 'L');
    // "end" has no line end, which checks a final partial line after a long one.
    bytes += longLine + "\r\nend";
    expected += longLine;
    expected += "end";
    QCOMPARE(readLines(bytes), expected);
    // The same with the CR LF of the first block's last line split between blocks.
    QByteArray split(RecordFile::BlockSize - 1, 'a');
    split += "\r\nb\r\n";
    QCOMPARE(readLines(split), (QList<QByteArray>{QByteArray(RecordFile::BlockSize - 1, 'a'), "b"}));
}

void TestRecords::linesContaining_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<QList<QByteArray>>("expected");
    using L = QList<QByteArray>;
    // The file mixes letter case and has an empty line, a '*', and a last line with no line end.
    const QByteArray file = "Doom III\t12/2004\t34\r\ndoom\t1\t2\r\n\r\nMafia\t10/2002\t12\r\nx*y\t3\t4";
    // "Doom" does not match "doom": the exact search is case-sensitive.
    QTest::newRow("case-sensitive") << file << QByteArray("Doom") << L{"Doom III\t12/2004\t34"};
    QTest::newRow("in another field") << file << QByteArray("2002") << L{"Mafia\t10/2002\t12"};
    QTest::newRow("across a tab") << file << QByteArray("III\t12") << L{"Doom III\t12/2004\t34"};
    // '*' is an ordinary byte, not a wildcard.
    QTest::newRow("star is a character") << file << QByteArray("*") << L{"x*y\t3\t4"};
    // A line with two hits is handed on only once.
    QTest::newRow("twice in a line counts once")
        << QByteArray("aa aa\r\nb") << QByteArray("aa") << L{"aa aa"};
    QTest::newRow("no hit") << file << QByteArray("Quake") << L{};
    // A needle cannot span lines: a CR LF inside it matches nothing, even though those bytes are
    // adjacent in the file.
    QTest::newRow("line end in needle matches nothing") << file << QByteArray("34\r\ndoom") << L{};
    // The trailing blank is part of the needle, so "Doom" alone does not match.
    QTest::newRow("trailing blank") << QByteArray("Doom III\r\nDoom\r\n") << QByteArray("Doom ")
                                    << L{"Doom III"};
    // The scan looks for the needle's rarest byte and compares around it.
    QTest::newRow("at the start of the file")
        << QByteArray("Zorvik\t1\r\nabc") << QByteArray("Zorvik") << L{"Zorvik\t1"};
    QTest::newRow("at the very end of the file")
        << QByteArray("abc\r\nx Zorvik") << QByteArray("Zorvik") << L{"x Zorvik"};
    // Here Q, the needle's rarest byte, sits where fewer than two bytes precede it in its line.
    // The compare around it must fail there without reaching before the line start.
    QTest::newRow("rare byte too early to match")
        << QByteArray("Q\r\nbQ\r\nabQ\r\nQab") << QByteArray("abQ") << L{"abQ"};
    // Lines dense with Q but without "abQ" must be passed over.
    QTest::newRow("rare byte in lines without the needle")
        << QByteArray("Qx Qy\r\nQz abQ\r\nQQQ") << QByteArray("abQ") << L{"Qz abQ"};
    QTest::newRow("needle of one common byte")
        << QByteArray("aaaa\r\nbbb\r\nba") << QByteArray("a") << L{"aaaa", "ba"};
    QTest::newRow("needle of common bytes")
        << QByteArray("aaaa\r\nbab\r\naab") << QByteArray("aa") << L{"aaaa", "aab"};
    // A needle longer than the whole file finds nothing, yet the scan still reports success.
    QTest::newRow("needle longer than the file") << QByteArray("ab") << QByteArray("abc") << L{};
}

void TestRecords::linesContaining()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, needle);
    QFETCH(QList<QByteArray>, expected);
    TestCatalogue cat;
    cat.write("r.txt", bytes);
    RecordFile file;
    QVERIFY(file.open(cat.path("r.txt")));
    QList<QByteArray> hits;
    // forEachLineContaining returns true for a completed scan, with or without hits.
    QVERIFY(file.forEachLineContaining(needle, [&](QByteArrayView line) {
        hits.append(line.toByteArray());
        return true;
    }));
    QCOMPARE(hits, expected);
}

void TestRecords::replacedIsNoQuestionMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("expected"); // by the exact and the loose search alike
    using L = QList<QByteArray>;
    // A smiley and a game pad that windows-1250 lacks, beside real question marks.
    const QString lines = QString::fromUtf8("Hra ☺\r\nKdo? Co?\r\nŽe \U0001F3AE a ?\r\nNic\r\n");
    // Only lines holding genuine question marks are expected; the replacement '?' of the first and
    // third lines does not count.
    const L questions{"Kdo? Co?", "\x8E"
                                  "e ? a ?"};
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + lines.toUtf8() << "?" << questions;
    QTest::newRow("UTF-16 LE") << utf16(lines, true) << "?" << questions;
    QTest::newRow("UTF-16 BE") << utf16(lines, false) << "?" << questions;
    // "e ? a" would need the '?' that stands for the game pad, which is no real '?', so no line
    // matches.
    QTest::newRow("UTF-8, around a replaced letter")
        << QByteArray("\xEF\xBB\xBF") + lines.toUtf8() << "e ? a" << L{};
    // "a ?" meets the real question mark at the end of the same line.
    QTest::newRow("UTF-8, beside a replaced letter") << QByteArray("\xEF\xBB\xBF") + lines.toUtf8() << "a ?"
                                                     << L{"\x8E"
                                                          "e ? a ?"};
    // The '?' for a byte that is no UTF-8 is no real '?' either, so only "b?" matches.
    QTest::newRow("UTF-8, bytes that are no UTF-8") << QByteArray("\xEF\xBB\xBF"
                                                                  "a\xFF\r\nb?\r\n")
                                                    << "?" << L{"b?"};
    // (a character beyond 16 bits is two '?' there)
    QTest::newRow("windows-1250 keeps its question marks") << cp1250::encode(lines) << "?"
                                                           << L{"Hra ?", "Kdo? Co?",
                                                                "\x8E"
                                                                "e ?? a ?"};
}

// A character that a UTF-8 or UTF-16 file holds and windows-1250 lacks
// shows as '?', and is no '?' for the exact search or the loose one.
void TestRecords::replacedIsNoQuestionMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, expected);
    testsupport::Catalogue cat;
    cat.write("r.txt", bytes);
    // Both searches run on the same file, each with a fresh RecordFile.
    for (const bool loose : {false, true}) {
        RecordFile file;
        QVERIFY(file.open(cat.path("r.txt")));
        QList<QByteArray> hits;
        const auto collect = [&](QByteArrayView line) {
            hits.append(line.toByteArray());
            return true;
        };
        // The loose search takes a needle already folded by encodeFolded; the exact search takes
        // plain windows-1250 bytes.
        QVERIFY(loose ? file.forEachLineContainingFolded(cp1250::encodeFolded(text), collect)
                      : file.forEachLineContaining(cp1250::encode(text), collect));
        QCOMPARE(hits, expected);
    }
}

void TestRecords::hostileText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("needle"); // folded
    const QByteArray as(20000, 'a');
    // near is 10,000 a's and a 'b'. Each line of as nearly matches it everywhere, yet lacks the
    // 'b'.
    const QByteArray near = QByteArray(10000, 'a') + 'b'; // 10,001 characters
    QByteArray longNeedle;
    // This builds 60 lines of 20,000 a's. The one with i == 17 holds 5,000 a's followed by near,
    // and it is the only line that contains near.
    for (int i = 0; i < 60; ++i)
        longNeedle += (i == 17 ? as.left(5000) + near + "\r\n" : as + "\r\n");
    QTest::newRow("a long needle that nearly matches everywhere") << longNeedle << near;
    // The second line, 9,000 a's and a 'b', is 9,001 characters: one thousand short of near, so
    // nothing matches.
    QTest::newRow("the same, a line too short for it")
        << QByteArray(as + "\r\n" + near.left(9000) + "b") << near;
    // Every byte folds to the needle's bytes: each place is a candidate.
    QByteArray candidates;
    // 3 << 20 is 3,145,728 bytes. (i * 7) % 5 steps through 0, 2, 4, 1, 3, so all five bytes recur
    // evenly.
    for (int i = 0; i < (3 << 20); ++i)
        candidates += "aA\xE1\xC1\xE4"[(i * 7) % 5];
    // At 1 << 20, this inserts the text's only 'B', in a line of its own that holds the only hit
    // for "aaaaaaab".
    candidates.insert(1 << 20, "\r\nAAAAAAAB\r\n");
    // At 2 << 20, this inserts the text's only 'x', after two candidate bytes, for the needle
    // "ax".
    candidates.insert(2 << 20, "\xC1\xE1x");
    QTest::newRow("every byte a candidate") << candidates << QByteArray("aaaaaaab");
    QTest::newRow("every byte a candidate, short needle") << candidates << QByteArray("ax");
    // This needle is longer than the one line that holds a 'B', so no line can match it.
    QTest::newRow("every byte a candidate, no hit")
        << candidates << QByteArray("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab");
}

// Text made to cost the loose search many compares a byte: it hands on
// exactly the lines whose fold holds the needle, as a plain fold of each
// line finds them, within a bounded work a byte (a 10,001-character needle
// took 40 s on 16 MB when each candidate place was compared whole).
void TestRecords::hostileText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, needle);
    testsupport::Catalogue cat;
    cat.write("r.txt", bytes);
    QList<QByteArray> expected;
    // expected is built the plain way: split on LF, drop a trailing CR, fold each record whole and
    // test containment.
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray record = line.endsWith('\r') ? line.chopped(1) : line;
        if (cp1250::fold(record).contains(needle))
            expected += record;
    }
    RecordFile file;
    QVERIFY(file.open(cat.path("r.txt")));
    QList<QByteArray> hits;
    QVERIFY(file.forEachLineContainingFolded(needle, [&](QByteArrayView line) {
        hits.append(line.toByteArray());
        return true;
    }));
    // Sizes are compared first, so a mismatch reports counts rather than dumping megabytes of
    // lines.
    QCOMPARE(hits.size(), expected.size());
    QVERIFY(hits == expected);
}

void TestRecords::stopCheckedWithinABlock_data()
{
    // The rows cover both searches, each with a needle found nowhere and one found in every line.
    QTest::addColumn<bool>("loose");
    QTest::addColumn<QByteArray>("needle");
    QTest::newRow("exact, no hit") << false << QByteArray("zzz");
    QTest::newRow("exact, a hit in every line") << false << QByteArray("def");
    QTest::newRow("loose, no hit") << true << QByteArray("zzz");
    QTest::newRow("loose, a hit in every line") << true << QByteArray("def");
}

// A search reads its stop check at least every StopCheckSpan bytes, within
// a block of the reader too (Escape is heard within a tenth of a second
// however slow the block's search), and a check that says stop ends the
// read as failed, "stopped".
void TestRecords::stopCheckedWithinABlock()
{
    QFETCH(bool, loose);
    QFETCH(QByteArray, needle);
    testsupport::Catalogue cat;
    QByteArray bytes;
    // Repeated 13-byte lines fill at least two blocks.
    while (bytes.size() < RecordFile::BlockSize * 2)
        bytes += "abc def ghi\r\n";
    cat.write("r.txt", bytes);
    // The row's loose flag picks the folded or the exact search.
    const auto search = [&](RecordFile &file, const RecordFile::LineFn &fn) {
        return loose ? file.forEachLineContainingFolded(needle, fn) : file.forEachLineContaining(needle, fn);
    };
    RecordFile file;
    QVERIFY(file.open(cat.path("r.txt")));
    qsizetype checks = 0;
    // The first pass only counts checks and never asks to stop.
    file.setStopCheck([&] {
        ++checks;
        return false;
    });
    QVERIFY(search(file, [](QByteArrayView) { return true; }));
    // At least one check for every StopCheckSpan bytes is required, with a slack of two.
    QVERIFY2(checks >= bytes.size() / RecordFile::StopCheckSpan - 2, qPrintable(QString::number(checks)));

    checks = 0;
    qsizetype lines = 0;
    // The second pass asks to stop at the third check.
    file.setStopCheck([&] { return ++checks == 3; });
    // A stopped search returns false.
    QVERIFY(!search(file, [&](QByteArrayView) {
        ++lines;
        return true;
    }));
    QCOMPARE(file.errorString(), QStringLiteral("stopped"));
    // No further check is made after the one that said stop.
    QCOMPARE(checks, 3);
    // With 13-byte lines, at most four spans' worth of lines may reach the callback before the
    // stop takes effect.
    QVERIFY(lines <= 4 * RecordFile::StopCheckSpan / 13);
}

void TestRecords::linesContainingAcrossBlocks()
{
    // Hits in every block, next to the block boundaries, and in a line
    // longer than a block; the rarest byte is learned from the first block
    // and kept for the others.
    QByteArray bytes;
    QList<QByteArray> lines;
    for (int i = 0; bytes.size() < RecordFile::BlockSize * 2 + 4096; ++i) {
        // Each line whose number is a multiple of three ends in Q's instead of x's, so Q stays
        // rarer than x, with runs of varied length.
        QByteArray line = "radek " + QByteArray::number(i) + '\t' + QByteArray(i % 89, i % 3 ? 'x' : 'Q');
        bytes += line + "\r\n";
        lines += line;
    }
    // This line exceeds a block; its only Q and "9\t" sit after BlockSize + 5 x's, at its very
    // end.
    const QByteArray longLine = QByteArray(RecordFile::BlockSize + 5, 'x') + "Q9\t";
    bytes += longLine + "\r\n";
    lines += longLine;
    TestCatalogue cat;
    cat.write("r.txt", bytes);
    // "9\t" hits lines whose number ends in 9 as well as the long line; "xQ" occurs only in the
    // long line.
    const QByteArray needles[] = {"9\t", "QQQ", "k 1", "xQ"};
    for (const QByteArray &needle : needles) {
        QList<QByteArray> expected;
        // expected comes from QByteArray::contains on each line, independent of RecordFile.
        for (const QByteArray &line : lines)
            if (line.contains(needle))
                expected += line;
        RecordFile file;
        QVERIFY(file.open(cat.path("r.txt")));
        QList<QByteArray> hits;
        QVERIFY(file.forEachLineContaining(needle, [&](QByteArrayView line) {
            hits.append(line.toByteArray());
            return true;
        }));
        QCOMPARE(hits.size(), expected.size());
        QVERIFY2(hits == expected, needle.constData());
    }
}

// A UTF-8 file larger than the read blocks: characters of two, three and
// four bytes fall on every block edge and come whole, in windows-1250; the
// search finds them by their windows-1250 bytes.
void TestRecords::utf8AcrossBlocks()
{
    const QString words[] = {QString::fromUtf8("Příliš"),       QString::fromUtf8("žluťoučký"),
                             QString::fromUtf8("kůň"),          QString::fromUtf8("úpěl €"),
                             QString::fromUtf8("ďábelské ódy"), QString::fromUtf8("☺")};
    QByteArray bytes = "\xEF\xBB\xBF";
    QList<QByteArray> expected;
    // The lines start after the UTF-8 mark and fill more than two blocks, so multi-byte characters
    // land on each block edge.
    for (int i = 0; bytes.size() < RecordFile::BlockSize * 2 + 4096; ++i) {
        QString line = QString::number(i) + QLatin1Char('\t');
        // k runs from 0 to i % 7, so each line holds one to seven words, taken in turn from the
        // six.
        for (int k = 0; k <= i % 7; ++k)
            line += words[(i + k) % 6];
        const QString gamePad = QString::fromUtf8("\U0001F3AE");
        // Every fifth line ends in a four-byte character that windows-1250 lacks.
        if (i % 5 == 0)
            line += gamePad; // four bytes, one '?'
        bytes += line.toUtf8() + "\r\n";
        // In expected, that character becomes one '?' before encoding.
        line.replace(gamePad, QStringLiteral("?"));
        expected += cp1250::encode(line);
    }
    QCOMPARE(readLines(bytes), expected);

    TestCatalogue cat;
    cat.write("r.txt", bytes);
    // The needle runs across a word boundary, since words 2 and 3 are appended next to each other.
    const QByteArray needle = cp1250::encode(QString::fromUtf8("kůňúpěl"));
    QList<QByteArray> hits;
    for (const QByteArray &line : expected)
        if (line.contains(needle))
            hits += line;
    // This guards that at least one line holds the needle, so the search result is not vacuous.
    QVERIFY(!hits.isEmpty());
    RecordFile file;
    QVERIFY(file.open(cat.path("r.txt")));
    QList<QByteArray> found;
    QVERIFY(file.forEachLineContaining(needle, [&](QByteArrayView line) {
        found.append(line.toByteArray());
        return true;
    }));
    QCOMPARE(found.size(), hits.size());
    QVERIFY(found == hits);
}

// What reading writes on stderr, while fn runs.
template <typename F> QByteArray stderrOf(F &&fn)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "<no capture>";
    // Flushes stdio first, so output buffered earlier is not written into the capture.
    std::fflush(stderr);
    // Keeps a duplicate of the real stderr descriptor to put back afterwards.
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    fn();
    // Flushes again, so everything fn printed reaches the capture before fd 2 is restored.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // Rewinds to the start, because the writes through fd 2 moved the shared offset to the end.
    capture.seek(0);
    return capture.readAll();
}

// A UTF-8 file is named on stderr the first time it is read in a run, not
// at every read; a windows-1250 file is not named.
void TestRecords::utf8FileNamedOnceARun()
{
    TestCatalogue cat;
    cat.write("Data/utf8.txt", "\xEF\xBB\xBF"
                               "\xC5\xA1\r\n");
    // This file holds only ASCII but begins with the mark, so it counts as UTF-8 as well.
    cat.write("Data/jiny.txt", "\xEF\xBB\xBF"
                               "a\r\n");
    // This file has no mark, so it is read as windows-1250 and is never named.
    cat.write("Data/cp1250.txt", "\x9A\r\n");
    const auto readAll = [&](const char *name) {
        RecordFile file;
        QVERIFY(file.open(cat.path(name)));
        QVERIFY(file.forEachLine([](QByteArrayView) { return true; }));
    };
    const QByteArray told = stderrOf([&] {
        // Three rounds read each of the two files three times; only the first read of utf8.txt may
        // be named.
        for (int i = 0; i < 3; ++i) {
            readAll("Data/utf8.txt");
            readAll("Data/cp1250.txt");
        }
        readAll("Data/jiny.txt");
    });
    const QList<QByteArray> lines = told.split('\n');
    QCOMPARE(lines.size(), 3); // two lines and what follows the last line end
    QVERIFY2(lines.at(0).contains(QFile::encodeName(cat.path("Data/utf8.txt"))), told.constData());
    QVERIFY2(lines.at(0).contains("UTF-8"), told.constData());
    QVERIFY2(lines.at(1).contains(QFile::encodeName(cat.path("Data/jiny.txt"))), told.constData());
    // A further read in the same run writes nothing, because the file was already named.
    QVERIFY(stderrOf([&] { readAll("Data/utf8.txt"); }).isEmpty());
}

void TestRecords::fields_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<QByteArray>>("expected");
    using L = QList<QByteArray>;
    QTest::newRow("three fields") << QByteArray("a\tb\tc") << L{"a", "b", "c"};
    QTest::newRow("no tab") << QByteArray("abc") << L{"abc"};
    // A single tab gives two empty fields, one on each side.
    QTest::newRow("single tab") << QByteArray("\t") << L{"", ""};
    QTest::newRow("empty middle") << QByteArray("a\t\tc") << L{"a", "", "c"};
}

void TestRecords::fields()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<QByteArray>, expected);
    QList<QByteArray> got;
    // The callback gives up if an index skips or repeats, so got would then fall short of
    // expected.
    forEachField(line, [&](int index, QByteArrayView field) {
        if (index != got.size())
            return false;
        got.append(field.toByteArray());
        return true;
    });
    QCOMPARE(got, expected);
}

void TestRecords::codePage()
{
    // The last five bytes are the ones the test names undefinedBytes.
    const QByteArray bytes =
        "P\xF8\xED\x9A\x65rn\xEC \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \x8A\x8E\x81\x83\x88\x90\x98";
    const QString text = cp1250::decode(bytes);
    QCOMPARE(text.left(25), QString::fromUtf8("Příšerně žluťoučký kůň ŠŽ"));
    // decode maps each of these to the code point of equal value.
    const QChar undefinedBytes[] = {QChar(0x81), QChar(0x83), QChar(0x88), QChar(0x90), QChar(0x98)};
    QCOMPARE(text.right(5), QString(undefinedBytes, 5));
    bool ok = false;
    // encode turns the decoded text back into the same bytes and sets ok to true.
    QCOMPARE(cp1250::encode(text, &ok), bytes);
    QVERIFY(ok);
    // A character with no byte in the code page becomes '?' and sets ok to false.
    QCOMPARE(cp1250::encode(QString::fromUtf8("a€—ř☃"), &ok), QByteArray("a\x80\x97\xF8?"));
    QVERIFY(!ok);
}

void TestRecords::unopenable()
{
    TestCatalogue cat;
    QDir(cat.folder()).mkpath("Data/folder");
    RecordFile file;
    QVERIFY(!file.open(cat.path("missing.txt")));
    // A folder opens as no record file.
    QVERIFY(!file.open(cat.path("Data/folder")));
    // appended("") is the catalogue folder itself, a directory, so it fails to open as well.
    QVERIFY(!file.open(cat.value()->localPath(cat.value()->appended(""))));
    // After a failed open, forEachLine reports failure instead of reading.
    QVERIFY(!file.forEachLine([](QByteArrayView) { return true; }));
}

// Runs the test object under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
