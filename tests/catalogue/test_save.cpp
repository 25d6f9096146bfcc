// Saving the section index where others use it too: the index keeps its
// encoding, owner, group and mode; several instances saving at once lose no
// update; killed saves leave no temporary files behind for long.
#include "catalogue/Module2.h"
#include "catalogue/indexsave.h"
#include "catalogue/paths.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using testsupport::Catalogue;

namespace {

const QString SampleText = QStringLiteral("; katalog\r\n[Časopis]\r\nPocet sekci=2\r\nSekce1=Recenze her\r\n"
                                          "Sekce2=Žluťoučký kůň\r\n\r\n[CD]\r\nPocet sekci=1\r\n");

QByteArray encoded(const QString &text, const char *encoding, QByteArrayView mark)
{
    QStringEncoder encoder(encoding);
    return mark.toByteArray() + QByteArray(encoder.encode(text));
}

QStringList entries(const QString &folder)
{
    QStringList list = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    list.sort();
    return list;
}

// Runs fn in a child process and waits for it; the child's exit status.
template <typename F> int inChild(F &&fn)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(fn());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

struct Owner
{
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const Owner &o) const { return uid == o.uid && gid == o.gid && mode == o.mode; }
};

Owner ownerOf(const QString &path)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

char *toString(const Owner &o)
{
    return QTest::toString(
        QStringLiteral("%1:%2 %3").arg(o.uid).arg(o.gid).arg(o.mode, 4, 8, QLatin1Char('0')));
}

} // namespace

Q_DECLARE_METATYPE(Owner)

class TestSave : public QObject
{
    Q_OBJECT

private slots:
    void encodings_data();
    void encodings();
    void ownerGroupAndMode_data();
    void ownerGroupAndMode();
    void staleTemporaryFiles();
    void staleLockIsTakenOver();
    void heldLockFailsTheSave();
    void instancesLoseNoUpdate();
};

void TestSave::encodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("windows-1250") << encoded(SampleText, "windows-1250", "") << QByteArray("windows-1250")
                                  << QByteArray();
    QTest::newRow("UTF-8 with mark") << encoded(SampleText, "UTF-8", "\xEF\xBB\xBF") << QByteArray("UTF-8")
                                     << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("UTF-16 LE") << encoded(SampleText, "UTF-16LE", "\xFF\xFE") << QByteArray("UTF-16LE")
                               << QByteArray("\xFF\xFE");
    QTest::newRow("UTF-16 BE") << encoded(SampleText, "UTF-16BE", "\xFE\xFF") << QByteArray("UTF-16BE")
                               << QByteArray("\xFE\xFF");
    const QByteArray odd = encoded(SampleText, "UTF-16LE", "\xFF\xFE") + 'x';
    QTest::newRow("UTF-16 LE, odd last byte") << odd << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE");
}

// Reads find names and values whatever the encoding, letter case ignored
// in Czech letters too; saves keep the encoding and its mark, and change
// only the line of the key written.
void TestSave::encodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, mark);
    Catalogue cat;
    cat.write("Data/Sekce.ini", file);
    const QString index = Paths::indexPath();

    QCOMPARE(Module2::CtiHodnotu("ČASOPIS", "Sekce2", "-", 5000, index), QString("Žluťoučký kůň"));
    QCOMPARE(Module2::CtiHodnotu("časopis", "sekce1", "-", 5000, index), QString("Recenze her"));
    Module2::ZapisHodnotu("Časopis", "Sekce1", "Ďábelské hry", index);
    Module2::ZapisHodnotu("Speciál", "Položek", "3", index);

    const QByteArray after = cat.read("Data/Sekce.ini");
    QVERIFY(after.startsWith(mark));
    QString expected = SampleText;
    expected.replace("Recenze her", "Ďábelské hry");
    expected += "[Speciál]\r\nPoložek=3\r\n";
    const bool odd = file.endsWith('x');
    QStringDecoder decoder(encoding.constData());
    QCOMPARE(QString(decoder.decode(after.sliced(mark.size(), after.size() - mark.size() - (odd ? 1 : 0)))),
             expected);
    if (odd)
        QVERIFY(after.endsWith('x'));
    QCOMPARE(Module2::CtiHodnotu("Časopis", "Sekce1", "-", 5000, index), QString("Ďábelské hry"));
    QCOMPARE(Module2::CtiHodnotu("SPECIÁL", "POLOŽEK", "-", 5000, index), QString("3"));
}

void TestSave::ownerGroupAndMode_data()
{
    QTest::addColumn<uid_t>("saver");
    QTest::addColumn<Owner>("before");
    QTest::addColumn<bool>("written");
    // The saver 1000 and 1001 are both in the group 100; 1002 is not.
    QTest::newRow("group member, shared index") << uid_t(1001) << Owner{1000, 100, 0664} << true;
    QTest::newRow("owner, index of a group he is in") << uid_t(1000) << Owner{1000, 100, 0664} << true;
    QTest::newRow("owner, private index") << uid_t(1000) << Owner{1000, 1000, 0600} << true;
    QTest::newRow("root, someone else's private index") << uid_t(0) << Owner{65534, 65534, 0600} << true;
    QTest::newRow("root, index read-only for all") << uid_t(0) << Owner{1000, 100, 0444} << false;
    QTest::newRow("root, index its owner cannot write") << uid_t(0) << Owner{1000, 100, 0064} << false;
    QTest::newRow("group member, owner cannot write") << uid_t(1001) << Owner{1000, 100, 0464} << false;
    QTest::newRow("group member, group cannot write") << uid_t(1001) << Owner{1000, 100, 0644} << false;
    QTest::newRow("someone else") << uid_t(1002) << Owner{1000, 100, 0664} << false;
}

// A save by root, the owner or a group member keeps the index's owner,
// group and mode, or is refused and leaves the file byte for byte.
void TestSave::ownerGroupAndMode()
{
    QFETCH(uid_t, saver);
    QFETCH(Owner, before);
    QFETCH(bool, written);
    if (::geteuid() != 0)
        QSKIP("needs root to give files to other users");
    Catalogue cat;
    QFile::setPermissions(cat.folder(), QFileDevice::Permissions(0x7755));
    const QString folder = cat.path("Data");
    QDir().mkpath(folder);
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 0, 100) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0775) == 0);
    const QByteArray original = "[Casopis]\r\nPolozek1=12\r\n";
    cat.write("Data/Sekce.ini", original);
    const QByteArray index = QFile::encodeName(cat.indexPath());
    QVERIFY(::chown(index.constData(), before.uid, before.gid) == 0);
    QVERIFY(::chmod(index.constData(), before.mode) == 0);

    const QString path = cat.indexPath();
    QCOMPARE(inChild([&] {
                 const gid_t groups[] = {100};
                 if (saver != 0 && (::setgroups(saver == 1002 ? 0 : 1, groups) != 0 ||
                                    ::setgid(gid_t(saver)) != 0 || ::setuid(saver) != 0))
                     return 1;
                 Module2::ZapisHodnotu("Casopis", "Polozek1", "13", path);
                 return 0;
             }),
             0);

    QCOMPARE(cat.read("Data/Sekce.ini"), written ? QByteArray("[Casopis]\r\nPolozek1=13\r\n") : original);
    QCOMPARE(ownerOf(path), before);
    QCOMPARE(entries(folder), QStringList{"Sekce.ini"});
}

// Temporary files of saves that were killed go at the next save: only ours,
// only when their writer is gone or they are older than a minute.
void TestSave::staleTemporaryFiles()
{
    Catalogue cat;
    cat.write("Data/Sekce.ini", "[Casopis]\r\nPolozek1=12\r\n");
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString me = QString::number(::getpid());
    const QStringList stay = {".Sekce.ini.zorvik-" + me + "-0000beef", ".Sekce.ini.zorvik-x-0000beef",
                              ".Sekce.ini.zorvik-" + QString::number(gone) + "-beef", "Sekce.ini.bak",
                              ".Jine.ini.zorvik-" + QString::number(gone) + "-0000beef"};
    const QStringList go = {".Sekce.ini.zorvik-" + QString::number(gone) + "-0000beef",
                            ".Sekce.ini.zorvik-" + me + "-00c0ffee"};
    for (const QString &name : stay + go)
        cat.write("Data/" + name, "[Casopis]\r\n");
    // The second of ours is from a live writer, but older than a minute.
    const struct utimbuf old = {::time(nullptr) - 120, ::time(nullptr) - 120};
    QVERIFY(::utime(QFile::encodeName(cat.path("Data/" + go[1])).constData(), &old) == 0);

    Module2::ZapisHodnotu("Casopis", "Polozek1", "13", Paths::indexPath());

    QStringList expected = stay + QStringList{"Sekce.ini"};
    expected.sort();
    QCOMPARE(entries(cat.path("Data")), expected);
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "-", 100, Paths::indexPath()), QString("13"));
}

// A lock left by a killed instance does not stop the saves.
void TestSave::staleLockIsTakenOver()
{
    Catalogue cat;
    cat.write("Data/Sekce.ini", "[Casopis]\r\nPolozek1=12\r\n");
    const QString lockPath = cat.path("Data/.Sekce.ini.zorvik-lock");
    QCOMPARE(inChild([&] {
                 QLockFile lock(lockPath);
                 if (!lock.tryLock(0))
                     return 1;
                 ::_exit(0); // killed with the lock held
             }),
             0);
    QVERIFY(QFile::exists(lockPath));

    Module2::ZapisHodnotu("Casopis", "Polozek1", "13", Paths::indexPath());

    QCOMPARE(cat.read("Data/Sekce.ini"), QByteArray("[Casopis]\r\nPolozek1=13\r\n"));
    QCOMPARE(entries(cat.path("Data")), QStringList{"Sekce.ini"});
}

// A save that cannot get the lock in time fails like a write to a read-only
// index: the file stays as it was.
void TestSave::heldLockFailsTheSave()
{
    Catalogue cat;
    const QByteArray original = "[Casopis]\r\nPolozek1=12\r\n";
    cat.write("Data/Sekce.ini", original);
    QLockFile held(cat.path("Data/.Sekce.ini.zorvik-lock"));
    QVERIFY(held.tryLock(0));

    Module2::ZapisHodnotu("Casopis", "Polozek1", "13", Paths::indexPath());

    QCOMPARE(cat.read("Data/Sekce.ini"), original);
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "-", 100, Paths::indexPath()), QString("12"));
}

// Two processes counting different keys of one index at once: every update
// of each is in the file at the end.
void TestSave::instancesLoseNoUpdate()
{
    Catalogue cat;
    cat.write("Data/Sekce.ini", "[Casopis]\r\n");
    const QString index = Paths::indexPath();
    constexpr int Updates = 300;
    QList<pid_t> children;
    for (const char *key : {"Polozek1", "Polozek2"}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < Updates; ++i) {
                // Read, add one, write: as the menu counts a section's openings.
                const int count = Module2::CtiHodnotu("Casopis", key, "0", 100, index).toInt();
                Module2::ZapisHodnotu("Casopis", key, QString::number(count + 1), index);
            }
            ::_exit(0);
        }
        children.append(pid);
    }
    for (pid_t pid : children)
        ::waitpid(pid, nullptr, 0);
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "0", 100, index), QString::number(Updates));
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek2", "0", 100, index), QString::number(Updates));
}

QTEST_GUILESS_MAIN(TestSave)
#include "test_save.moc"
