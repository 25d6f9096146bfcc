// Reading and writing single values of the section index.
#include "catalogue/Module2.h"
#include "catalogue/index.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using TestCatalogue = testsupport::Catalogue;

// Tests Module2's index reader and writer and Index::hasSection against files written into a fresh
// testsupport catalogue per test, checking returned values and, for writes, the file's exact
// bytes.
class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void hasSection_data();
    void hasSection();
    void resultIsCutToSize();
    void fileIsReadAfreshOnEveryCall();
    void write_data();
    void write();
    void writeCreatesMissingFileOnlyWhereFolderExists();
    void failedWriteLeavesFileByteForByte();
    void badInputNeverHangs();
};

// Each row gives the whole index file, the section and key asked for, the default and the expected
// value; most rows share one CRLF index.
void TestProfile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("def");
    QTest::addColumn<QString>("expected");

    // Cesta1 has a blank before the equals sign and two on each side of its value, so one row
    // shows that both key and value are trimmed.
    const QByteArray index = "[Casopis]\r\nPocet sekci=3\r\nSekce3=Recenze\r\nSekce03=Nikdy\r\n"
                             "Cesta1 =  \\Data\\r.txt  \r\nPrazdny=\r\n\r\n[CD]\r\nSekce1=Dema\r\n";
    QTest::newRow("plain key") << index << "Casopis"
                               << "Pocet sekci"
                               << ""
                               << "3";
    QTest::newRow("number key") << index << "Casopis"
                                << "Sekce3"
                                << ""
                                << "Recenze";
    QTest::newRow("other letter case") << index << "CASOPIS"
                                       << "pocet SEKCI"
                                       << ""
                                       << "3";
    QTest::newRow("blanks trimmed") << index << "Casopis"
                                    << "Cesta1"
                                    << ""
                                    << "\\Data\\r.txt";
    // A key present with nothing after the equals sign returns the empty string, not the default
    // of 1.
    QTest::newRow("empty value is not the default") << index << "Casopis"
                                                    << "Prazdny"
                                                    << "1"
                                                    << "";
    QTest::newRow("missing key") << index << "Casopis"
                                 << "Sekce4"
                                 << "1"
                                 << "1";
    // With the section absent the default comes back unchanged, whether it is empty, 1 or 0.
    QTest::newRow("missing section, default empty") << index << "DVD"
                                                    << "Pocet sekci"
                                                    << ""
                                                    << "";
    QTest::newRow("missing section, default 1") << index << "DVD"
                                                << "Polozek1"
                                                << "1"
                                                << "1";
    QTest::newRow("missing section, default 0") << index << "DVD"
                                                << "Polozek1"
                                                << "0"
                                                << "0";
    // CD holds only Sekce1, so Sekce3 gives the empty default although Casopis has one: the search
    // stays inside the named section.
    QTest::newRow("only the named section") << index << "CD"
                                            << "Sekce3"
                                            << ""
                                            << "";
    // Sekce03 follows Sekce3 yet does not match it; keys compare as text, not as numbers.
    QTest::newRow("leading zero is another key") << index << "Casopis"
                                                 << "Sekce3"
                                                 << ""
                                                 << "Recenze";
    // This row and the next two cover LF, lone CR and a missing final line end; each has two
    // sections, so the lines must be split right to reach B or k.
    QTest::newRow("LF line ends") << QByteArray("[A]\nk=1\n[B]\nk=2\n") << "B"
                                  << "k"
                                  << ""
                                  << "2";
    QTest::newRow("lone CR line ends") << QByteArray("[A]\rk=1\r[B]\rk=2") << "B"
                                       << "k"
                                       << ""
                                       << "2";
    QTest::newRow("no line end at the end") << QByteArray("[A]\r\nk=v") << "A"
                                            << "k"
                                            << ""
                                            << "v";
    // The later [a] matches A too, but only the first matching section is searched, and it lacks
    // k, so d comes back.
    QTest::newRow("first section of a name wins") << QByteArray("[A]\r\nx=1\r\n[a]\r\nk=2\r\n") << "A"
                                                  << "k"
                                                  << "d"
                                                  << "d";
    // Keys differing only in case are one key, and the first in the section wins.
    QTest::newRow("first key of a name wins") << QByteArray("[A]\r\nk=1\r\nK=2\r\n") << "A"
                                              << "k"
                                              << ""
                                              << "1";
    // A line starting with a semicolon is skipped, so its k=1 is never seen.
    QTest::newRow("comment line") << QByteArray("[A]\r\n;k=1\r\nk=2\r\n") << "A"
                                  << "k"
                                  << ""
                                  << "2";
    // A key above every header belongs to no section and is not found under A.
    QTest::newRow("key before first section") << QByteArray("k=1\r\n[A]\r\n") << "A"
                                              << "k"
                                              << "d"
                                              << "d";
    // Surrounding double quotes are removed while the blanks between them stay.
    QTest::newRow("double quotes") << QByteArray("[A]\r\nk=\" x \"\r\n") << "A"
                                   << "k"
                                   << ""
                                   << " x ";
    QTest::newRow("single quotes") << QByteArray("[A]\r\nk='x'\r\n") << "A"
                                   << "k"
                                   << ""
                                   << "x";
    // A quote without a partner stays in the value.
    QTest::newRow("one quote kept") << QByteArray("[A]\r\nk=\"x\r\n") << "A"
                                    << "k"
                                    << ""
                                    << "\"x";
    // Only the first equals sign splits key from value; later ones belong to the value.
    QTest::newRow("first equals sign") << QByteArray("[A]\r\nk=a=b\r\n") << "A"
                                       << "k"
                                       << ""
                                       << "a=b";
    QTest::newRow("blanks around section name") << QByteArray("  [ A ]  \r\nk=1\r\n") << "A"
                                                << "k"
                                                << ""
                                                << "1";
    // A header missing its closing bracket still opens section A.
    QTest::newRow("missing ]") << QByteArray("[A\r\nk=1\r\n") << "A"
                               << "k"
                               << ""
                               << "1";
    // A UTF-8 byte order mark before the first header is skipped, so [A] is still recognised.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << "A"
                                     << "k"
                                     << ""
                                     << "1";
    // The explicit length 14 keeps the bytes after the NUL, which the const char* constructor
    // would drop; the value is cut at the NUL and reads ab.
    QTest::newRow("value ends at NUL") << QByteArray("[A]\r\nk=ab\0cd\r\n", 14) << "A"
                                       << "k"
                                       << ""
                                       << "ab";
    // Value bytes are decoded as windows-1250, where 0xE1 comes back as the á of speciál.
    QTest::newRow("Czech letters") << QByteArray("[A]\r\nSekce1=speci\xE1l\r\n") << "A"
                                   << "Sekce1"
                                   << "" << QString::fromUtf8("speciál");
    // The \x61 escape spells a plain a, since writing that letter right after \xC8 would extend
    // the hex escape; matching must ignore case for the non-ASCII first letter too.
    QTest::newRow("Czech section name, other case")
        << QByteArray("[\xC8\x61sopis]\r\nk=1\r\n") << QString::fromUtf8("čAsopis") << "k"
        << ""
        << "1";
}

void TestProfile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, def);
    QFETCH(QString, expected);
    TestCatalogue cat;
    cat.write("Data/Sekce.ini", file);
    // Size 5000 leaves room for any value here; indexPath() must name the Data/Sekce.ini written
    // just above for the rows to mean anything.
    QCOMPARE(Module2::CtiHodnotu(section, key, def, 5000, cat.indexPath()), expected);
}

void TestProfile::hasSection_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("expected");
    // DVD appears only after a semicolon and CD only inside a value, so only real header lines may
    // count; Speciál also tests blanks and a windows-1250 letter.
    const QByteArray index = "[Casopis]\r\nPocet sekci=1\r\n;[DVD]\r\nx=[CD]\r\n [ Speci\xe1l ] \r\n";
    QTest::newRow("there") << index << "Casopis" << true;
    QTest::newRow("letter case ignored") << index << "CASOPIS" << true;
    QTest::newRow("blanks and windows-1250") << index << "Speciál" << true;
    QTest::newRow("only in a comment") << index << "DVD" << false;
    QTest::newRow("only in a value") << index << "CD" << false;
    // An unclosed header still counts as a section, as in the reader's missing ] row.
    QTest::newRow("without its ]") << QByteArray("[DVD\r\nx=1\r\n") << "DVD" << true;
    QTest::newRow("no index") << QByteArray() << "Casopis" << false;
}

void TestProfile::hasSection()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(bool, expected);
    TestCatalogue cat;
    // An empty file column means no index is written at all, so hasSection must cope with a
    // missing file.
    if (!file.isEmpty())
        cat.write("Data/Sekce.ini", file);
    QCOMPARE(Index::hasSection(*cat.value(), section), expected);
}

// The size counts a terminating place: at most size minus one characters come back, so 5000 gives
// 4999, 3 gives xx, and 1 or 0 give nothing.
void TestProfile::resultIsCutToSize()
{
    TestCatalogue cat;
    const QByteArray exact(4999, 'x');
    // 4999 y plus zzz makes 5002 characters, of which only the first 4999 survive.
    const QByteArray longer = QByteArray(4999, 'y') + "zzz";
    cat.write("Data/Sekce.ini", "[A]\r\nexact=" + exact + "\r\nlonger=" + longer + "\r\n");
    QCOMPARE(Module2::CtiHodnotu("A", "exact", "", 5000, cat.indexPath()), QString::fromLatin1(exact));
    QCOMPARE(Module2::CtiHodnotu("A", "longer", "", 5000, cat.indexPath()), QString(4999, 'y'));
    QCOMPARE(Module2::CtiHodnotu("A", "exact", "", 3, cat.indexPath()), QString("xx"));
    // The default is cut by the same rule: size 4 keeps the first three characters of default.
    QCOMPARE(Module2::CtiHodnotu("A", "missing", "default", 4, cat.indexPath()), QString("def"));
    QCOMPARE(Module2::CtiHodnotu("A", "exact", "", 1, cat.indexPath()), QString());
    QCOMPARE(Module2::CtiHodnotu("A", "exact", "", 0, cat.indexPath()), QString());
}

// Each read opens the file again: the default before the file exists, 1 after it is written, 2
// after ZapisHodnotu, so nothing read earlier is reused.
void TestProfile::fileIsReadAfreshOnEveryCall()
{
    TestCatalogue cat;
    QCOMPARE(Module2::CtiHodnotu("A", "k", "none", 5000, cat.indexPath()), QString("none"));
    cat.write("Data/Sekce.ini", "[A]\r\nk=1\r\n");
    QCOMPARE(Module2::CtiHodnotu("A", "k", "", 5000, cat.indexPath()), QString("1"));
    Module2::ZapisHodnotu("A", "k", "2", cat.indexPath());
    QCOMPARE(Module2::CtiHodnotu("A", "k", "", 5000, cat.indexPath()), QString("2"));
}

// Each row gives the index before, the section, key and value to write, and the exact bytes
// expected after, so every untouched byte is checked too.
void TestProfile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QByteArray index = "; katalog\r\n[Casopis]\r\nPocet sekci=2\r\nPolozek1 = 12  \r\nSekce1=A\r\n\r\n"
                             "[CD]\r\nSekce1=B\r\n";
    // Only the value is swapped; the blanks around the equals sign and the two trailing blanks
    // stay, so 12 becomes 7 in place.
    QTest::newRow("existing key replaced in its line")
        << index << "Casopis"
        << "Polozek1"
        << "7"
        << QByteArray("; katalog\r\n[Casopis]\r\nPocet sekci=2\r\nPolozek1 = 7  \r\nSekce1=A\r\n\r\n"
                      "[CD]\r\nSekce1=B\r\n");
    QTest::newRow("key in other letter case replaced")
        << index << "casopis"
        << "POLOZEK1"
        << "0"
        << QByteArray("; katalog\r\n[Casopis]\r\nPocet sekci=2\r\nPolozek1 = 0  \r\nSekce1=A\r\n\r\n"
                      "[CD]\r\nSekce1=B\r\n");
    // A new key goes after the section's last key line, ahead of the blank line separating it from
    // [CD].
    QTest::newRow("missing key at the end of its section")
        << index << "Casopis"
        << "Polozek2"
        << "5"
        << QByteArray("; katalog\r\n[Casopis]\r\nPocet sekci=2\r\nPolozek1 = 12  \r\nSekce1=A\r\n"
                      "Polozek2=5\r\n\r\n[CD]\r\nSekce1=B\r\n");
    // When the last line lacks a line end, one is added before the new key, which gets its own
    // CRLF.
    QTest::newRow("missing key in the last section without line end")
        << QByteArray("[A]\r\nx=1") << "A"
        << "k"
        << "2" << QByteArray("[A]\r\nx=1\r\nk=2\r\n");
    // An absent section is appended after everything, its header and key each ending in CRLF.
    QTest::newRow("missing section at the end") << index << "DVD"
                                                << "Polozek1"
                                                << "3" << index + "[DVD]\r\nPolozek1=3\r\n";
    QTest::newRow("missing section after a last line without line end")
        << QByteArray("[A]\r\nx=1") << "B"
        << "k"
        << "2" << QByteArray("[A]\r\nx=1\r\n[B]\r\nk=2\r\n");
    // The new line uses the file's LF line ends and goes before the blank line ahead of [B].
    QTest::newRow("LF file keeps its line ends") << QByteArray("[A]\nx=1\n\n[B]\n") << "A"
                                                 << "k"
                                                 << "2" << QByteArray("[A]\nx=1\nk=2\n\n[B]\n");
    QTest::newRow("empty value replaced") << QByteArray("[A]\r\nk=\r\n") << "A"
                                          << "k"
                                          << "4" << QByteArray("[A]\r\nk=4\r\n");
    // The key is added to the first, empty [A]; the k=1 of the second [A] is left as it was.
    QTest::newRow("only the first section of a name") << QByteArray("[A]\r\n[A]\r\nk=1\r\n") << "A"
                                                      << "k"
                                                      << "2" << QByteArray("[A]\r\nk=2\r\n[A]\r\nk=1\r\n");
    QTest::newRow("byte order mark kept") << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << "A"
                                          << "k"
                                          << "2" << QByteArray("\xEF\xBB\xBF[A]\r\nk=2\r\n");
}

void TestProfile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    TestCatalogue cat;
    cat.write("Data/Sekce.ini", before);
    Module2::ZapisHodnotu(section, key, value, cat.indexPath());
    QCOMPARE(cat.read("Data/Sekce.ini"), after);
    // Reading back with the default "default" must give the written value, so the reader finds the
    // key where the writer put it.
    QCOMPARE(Module2::CtiHodnotu(section, key, "default", 5000, cat.indexPath()), value);
}

// With no Data folder the write must create neither folder nor file; once the folder exists the
// same call creates Sekce.ini holding only the new section and key.
void TestProfile::writeCreatesMissingFileOnlyWhereFolderExists()
{
    TestCatalogue cat;
    Module2::ZapisHodnotu("CD", "Polozek1", "9", cat.indexPath());
    QVERIFY(!QFile::exists(cat.path("Data")));
    QDir(cat.folder()).mkdir("Data");
    Module2::ZapisHodnotu("CD", "Polozek1", "9", cat.indexPath());
    QCOMPARE(cat.read("Data/Sekce.ini"), QByteArray("[CD]\r\nPolozek1=9\r\n"));
}

void TestProfile::failedWriteLeavesFileByteForByte()
{
    // Root ignores the owner permission bits, so the read-only folder below could not make the
    // write fail.
    if (geteuid() == 0)
        QSKIP("running as root: a read-only folder does not stop writes (the fault tests cover full disks)");
    TestCatalogue cat;
    const QByteArray before = "[A]\r\nk=1\r\n";
    cat.write("Data/Sekce.ini", before);
    // Read and execute without write keeps the folder listable but stops new files in it.
    QFile::setPermissions(cat.path("Data"), QFile::ReadOwner | QFile::ExeOwner);
    Module2::ZapisHodnotu("A", "k", "2", cat.indexPath());
    // Permissions are put back before any check, because a failing QCOMPARE returns from the test
    // and would leave the folder unwritable.
    QFile::setPermissions(cat.path("Data"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(cat.read("Data/Sekce.ini"), before);
    // Sekce.ini must be the folder's only file afterwards, so a failed write leaves nothing else
    // behind.
    QCOMPARE(QDir(cat.path("Data")).entryList(QDir::Files), QStringList{"Sekce.ini"});
}

void TestProfile::badInputNeverHangs()
{
    TestCatalogue cat;
    QByteArray garbage;
    for (int i = 0; i < 100000; ++i)
        garbage +=
            (i % 7 == 0) ? QByteArray("[x\0y", 4) : QByteArray("k") + QByteArray::number(i) + "=\x81\x98\r";
    // 1 << 20 is 1048576 v characters, far past the limit, so the read below returns 4999 of them.
    garbage += "\r\n[A]\r\nk=" + QByteArray(1 << 20, 'v') + "\r\n";
    cat.write("Data/Sekce.ini", garbage);
    QCOMPARE(Module2::CtiHodnotu("A", "k", "", 5000, cat.indexPath()).size(), 4999);
    // The expected d shows that no value for k13 is found under a section named x.
    QCOMPARE(Module2::CtiHodnotu("x", "k13", "d", 5000, cat.indexPath()), QString("d"));
    Module2::ZapisHodnotu("A", "k", "1", cat.indexPath());
    QCOMPARE(Module2::CtiHodnotu("A", "k", "", 5000, cat.indexPath()), QString("1"));
    // A value that would break the line structure is refused and changes nothing.
    const QByteArray before = cat.read("Data/Sekce.ini");
    Module2::ZapisHodnotu("A", "k", "1\r\n[B]", cat.indexPath());
    QCOMPARE(cat.read("Data/Sekce.ini"), before);
}

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
