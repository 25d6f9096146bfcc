// Saving the section index where others use it too: the index keeps its
// encoding, group and mode; several instances saving at once lose no
// update; the clean-up after killed saves removes only their own files.
#include "catalogue/Module2.h"
#include "catalogue/indexsave.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestCatalogue = testsupport::Catalogue;

namespace {

const QString SampleText = QStringLiteral("; katalog\r\n[Časopis]\r\nPocet sekci=2\r\nSekce1=Recenze her\r\n"
                                          "Sekce2=Žluťoučký kůň\r\n\r\n[CD]\r\nPocet sekci=1\r\n");

QByteArray encoded(const QString &text, const char *encoding, QByteArrayView mark)
{
    QStringEncoder encoder(encoding);
    return mark.toByteArray() + QByteArray(encoder.encode(text));
}

// The files in folder, but for the lock file that saves leave beside the
// index for all later saves to lock (it is empty).
QStringList entries(const QString &folder)
{
    QStringList list = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    list.removeAll(QStringLiteral(".Sekce.ini.zorvik-lock"));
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

// Saves Polozek1=13 into index in a child process that runs as saver (in
// the group 100 unless it is 1002; 0 stays root), with the child's stderr
// in errors. The child's exit status: 0 when the save said it stored the
// value, 1 when it said it did not, 2 when the user could not be switched.
int saveAs(uid_t saver, const QString &index, const QString &errors)
{
    return inChild([&] {
        const int err = ::open(QFile::encodeName(errors).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (err < 0 || ::dup2(err, 2) < 0)
            return 2;
        const gid_t groups[] = {100};
        if (saver != 0 && (::setgroups(saver == 1002 ? 0 : 1, groups) != 0 || ::setgid(gid_t(saver)) != 0 ||
                           ::setuid(saver) != 0))
            return 2;
        return Module2::ZapisHodnotu("Casopis", "Polozek1", "13", index) ? 0 : 1;
    });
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

// When a save's stop flag turns true.
enum class Stop { BeforeTheSave, WhileTheLockIsHeld, BeforeTheLockIsGivenUp, BeforeTheRename };

char *toString(const Owner &o)
{
    return QTest::toString(
        QStringLiteral("%1:%2 %3").arg(o.uid).arg(o.gid).arg(o.mode, 4, 8, QLatin1Char('0')));
}

} // namespace

Q_DECLARE_METATYPE(Owner)
Q_DECLARE_METATYPE(Stop)

class TestSave : public QObject
{
    Q_OBJECT

private slots:
    void encodings_data();
    void encodings();
    void ownerGroupAndMode_data();
    void ownerGroupAndMode();
    void temporaryFiles_data();
    void temporaryFiles();
    void temporaryFilesOfOthersStay();
    void killedSaveLeavesNoForeignFile_data();
    void killedSaveLeavesNoForeignFile();
    void stoppedSaveStoresNothing_data();
    void stoppedSaveStoresNothing();
    void lockThatCannotBeUsed_data();
    void lockThatCannotBeUsed();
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
    TestCatalogue cat;
    cat.write("Data/Sekce.ini", file);
    const QString index = cat.indexPath();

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
    QTest::addColumn<mode_t>("folderMode");
    QTest::addColumn<bool>("written");
    QTest::addColumn<Owner>("after");
    QTest::addColumn<QString>("message");
    // The saver 1000 and 1001 are both in the group 100; 1002 is not. The
    // folder belongs to root and the group 100. A writer other than root
    // becomes the owner of the index he replaces; group and mode stay.
    const mode_t shared = 0775;
    QTest::newRow("group member, shared index")
        << uid_t(1001) << Owner{1000, 100, 0664} << shared << true << Owner{1001, 100, 0664} << "";
    QTest::newRow("owner, index of a group he is in")
        << uid_t(1000) << Owner{1000, 100, 0664} << shared << true << Owner{1000, 100, 0664} << "";
    QTest::newRow("owner, private index")
        << uid_t(1000) << Owner{1000, 1000, 0600} << shared << true << Owner{1000, 1000, 0600} << "";
    QTest::newRow("root, someone else's private index")
        << uid_t(0) << Owner{65534, 65534, 0600} << shared << true << Owner{65534, 65534, 0600} << "";
    QTest::newRow("group member, set-group-id index")
        << uid_t(1001) << Owner{1000, 100, 02664} << shared << true << Owner{1001, 100, 02664} << "";
    QTest::newRow("root, index read-only for all")
        << uid_t(0) << Owner{1000, 100, 0444} << shared << false << Owner{1000, 100, 0444} << "";
    QTest::newRow("root, index its owner cannot write")
        << uid_t(0) << Owner{1000, 100, 0064} << shared << false << Owner{1000, 100, 0064} << "";
    QTest::newRow("group member, owner cannot write")
        << uid_t(1001) << Owner{1000, 100, 0464} << shared << false << Owner{1000, 100, 0464} << "";
    QTest::newRow("group member, group cannot write")
        << uid_t(1001) << Owner{1000, 100, 0644} << shared << false << Owner{1000, 100, 0644} << "";
    QTest::newRow("someone else") << uid_t(1002) << Owner{1000, 100, 0664} << shared << false
                                  << Owner{1000, 100, 0664} << "";
    // Where a new file cannot get the index's group and mode, or the folder
    // takes no new file, nothing is stored and stderr says why.
    QTest::newRow("writable for all, group he is not in")
        << uid_t(1001) << Owner{1000, 200, 0666} << shared << false << Owner{1000, 200, 0666}
        << "a new file cannot keep its owner, group 200 and mode 0666";
    QTest::newRow("owner, group he is not in")
        << uid_t(1000) << Owner{1000, 200, 0664} << shared << false << Owner{1000, 200, 0664}
        << "a new file cannot keep its owner, group 200 and mode 0664";
    QTest::newRow("owner, set-group-id index of a group he is not in")
        << uid_t(1000) << Owner{1000, 200, 02666} << shared << false << Owner{1000, 200, 02666}
        << "a new file cannot keep its owner, group 200 and mode 2666";
    QTest::newRow("group member, read-only folder")
        << uid_t(1001) << Owner{1000, 100, 0664} << mode_t(0755) << false << Owner{1000, 100, 0664}
        << "its folder takes no new file (Permission denied)";
    QTest::newRow("owner, read-only folder")
        << uid_t(1000) << Owner{1000, 100, 0664} << mode_t(0755) << false << Owner{1000, 100, 0664}
        << "its folder takes no new file (Permission denied)";
}

// A save by root, the owner or a group member keeps the index's group and
// mode (and, by root, its owner), or is refused and leaves the file byte for
// byte; a refusal for another reason than the index's own permissions is
// told on stderr.
void TestSave::ownerGroupAndMode()
{
    QFETCH(uid_t, saver);
    QFETCH(Owner, before);
    QFETCH(mode_t, folderMode);
    QFETCH(bool, written);
    QFETCH(Owner, after);
    QFETCH(QString, message);
    if (::geteuid() != 0)
        QSKIP("needs root to give files to other users");
    TestCatalogue cat;
    QFile::setPermissions(cat.folder(), QFileDevice::Permissions(0x7755));
    const QString folder = cat.path("Data");
    QDir().mkpath(folder);
    const QByteArray original = "[Casopis]\r\nPolozek1=12\r\n";
    cat.write("Data/Sekce.ini", original);
    const QByteArray index = QFile::encodeName(cat.indexPath());
    QVERIFY(::chown(index.constData(), before.uid, before.gid) == 0);
    QVERIFY(::chmod(index.constData(), before.mode) == 0);
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 0, 100) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), folderMode) == 0);

    const QString errors = cat.path("errors.txt");
    QCOMPARE(saveAs(saver, cat.indexPath(), errors), written ? 0 : 1);

    QCOMPARE(cat.read("Data/Sekce.ini"), written ? QByteArray("[Casopis]\r\nPolozek1=13\r\n") : original);
    QCOMPARE(ownerOf(cat.indexPath()), after);
    QCOMPARE(entries(folder), QStringList{"Sekce.ini"});
    const QString told = QString::fromLocal8Bit(cat.read("errors.txt"));
    if (message.isEmpty())
        QCOMPARE(told, QString());
    else
        QCOMPARE(told, "zorvik: " + cat.indexPath() + ": the record count is not stored: " + message + ".\n");
}

void TestSave::temporaryFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<int>("owner"); // the file given to this user (as root); -1 leaves it
    // %1 is the pid of a process that has ended, %2 this test's own.
    QTest::newRow("ours, writer gone") << ".Sekce.ini.zorvik-%1-0000beef" << true << -1;
    QTest::newRow("ours, writer's pid alive but not locked") << ".Sekce.ini.zorvik-%2-00c0ffee" << true << -1;
    // A save as root gives its new file the index owner's uid: a killed
    // one leaves a file of another user's, which is its own all the same.
    QTest::newRow("ours, owned by another user") << ".Sekce.ini.zorvik-%1-0000beef" << true << 1000;
    QTest::newRow("another file's, owned by another user") << ".Jine.ini.zorvik-%1-0000beef" << false << 1000;
    QTest::newRow("upper-case hex") << ".Sekce.ini.zorvik-%1-0000BEEF" << false << -1;
    QTest::newRow("plus before the pid") << ".Sekce.ini.zorvik-+%1-0000beef" << false << -1;
    QTest::newRow("leading zero") << ".Sekce.ini.zorvik-0%1-0000beef" << false << -1;
    QTest::newRow("blank before the pid") << ".Sekce.ini.zorvik- %1-0000beef" << false << -1;
    QTest::newRow("blank after the pid") << ".Sekce.ini.zorvik-%1 -0000beef" << false << -1;
    QTest::newRow("0x in the hex part") << ".Sekce.ini.zorvik-%1-0x12ab34" << false << -1;
    QTest::newRow("blank in the hex part") << ".Sekce.ini.zorvik-%1-0000 eef" << false << -1;
    QTest::newRow("plus in the hex part") << ".Sekce.ini.zorvik-%1-+000beef" << false << -1;
    QTest::newRow("pid beyond 32 bits") << ".Sekce.ini.zorvik-4294967297-0000beef" << false << -1;
    QTest::newRow("pid 0") << ".Sekce.ini.zorvik-0-0000beef" << false << -1;
    QTest::newRow("short hex") << ".Sekce.ini.zorvik-%1-beef" << false << -1;
    QTest::newRow("long hex") << ".Sekce.ini.zorvik-%1-0000beef0" << false << -1;
    QTest::newRow("no pid") << ".Sekce.ini.zorvik-x-0000beef" << false << -1;
    QTest::newRow("another file's") << ".Jine.ini.zorvik-%1-0000beef" << false << -1;
    QTest::newRow("a backup") << "Sekce.ini.bak" << false << -1;
}

// A save removes the temporary files that killed saves left, whoever owns
// them: only names of the exact form it writes, and nothing else.
void TestSave::temporaryFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    QFETCH(int, owner);
    TestCatalogue cat;
    cat.write("Data/Sekce.ini", "[Casopis]\r\nPolozek1=12\r\n");
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    name = name.arg(gone).arg(::getpid());
    cat.write("Data/" + name, "[Casopis]\r\n");
    if (owner >= 0) {
        if (::geteuid() != 0)
            QSKIP("only root gives a file to another user");
        QVERIFY(::chown(QFile::encodeName(cat.path("Data/" + name)).constData(), uid_t(owner),
                        gid_t(owner)) == 0);
    }

    QVERIFY(Module2::ZapisHodnotu("Casopis", "Polozek1", "13", cat.indexPath()));

    QStringList expected{"Sekce.ini"};
    if (!removed)
        expected.append(name);
    expected.sort();
    QCOMPARE(entries(cat.path("Data")), expected);
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "-", 100, cat.indexPath()), QString("13"));
}

// Temporary files of the exact form stay while a live writer holds them
// locked, whoever owns them.
void TestSave::temporaryFilesOfOthersStay()
{
    TestCatalogue cat;
    cat.write("Data/Sekce.ini", "[Casopis]\r\nPolozek1=12\r\n");
    const QString writing = ".Sekce.ini.zorvik-" + QString::number(::getpid()) + "-0123abcd";
    cat.write("Data/" + writing, "[Casopis]\r\n");
    QFile held(cat.path("Data/" + writing));
    QVERIFY(held.open(QIODevice::ReadOnly));
    QVERIFY(::flock(held.handle(), LOCK_EX | LOCK_NB) == 0);
    QStringList expected{"Sekce.ini", writing};
    QFile foreignHeld;
    if (::geteuid() == 0) {
        const QString foreign = ".Sekce.ini.zorvik-1-89abcdef";
        cat.write("Data/" + foreign, "[Casopis]\r\n");
        QVERIFY(::chown(QFile::encodeName(cat.path("Data/" + foreign)).constData(), 1000, 1000) == 0);
        foreignHeld.setFileName(cat.path("Data/" + foreign));
        QVERIFY(foreignHeld.open(QIODevice::ReadOnly));
        QVERIFY(::flock(foreignHeld.handle(), LOCK_EX | LOCK_NB) == 0);
        expected.append(foreign);
    }
    expected.sort();

    QVERIFY(Module2::ZapisHodnotu("Casopis", "Polozek1", "13", cat.indexPath()));

    QCOMPARE(entries(cat.path("Data")), expected);
}

void TestSave::killedSaveLeavesNoForeignFile_data()
{
    QTest::addColumn<uid_t>("saver");
    QTest::newRow("root") << uid_t(0);
    QTest::newRow("a group member") << uid_t(1001);
}

// A save killed the moment its temporary file has a name (any later moment
// leaves the same file, or none) leaves a file of the index's owner, group
// and mode, never one of its own that only it could remove: the owner's
// next save removes it.
void TestSave::killedSaveLeavesNoForeignFile()
{
    QFETCH(uid_t, saver);
    if (::geteuid() != 0)
        QSKIP("needs root to give files to other users");
    testsupport::Catalogue cat;
    QFile::setPermissions(cat.folder(), QFileDevice::Permissions(0x7755));
    const QString folder = cat.path("Data");
    QDir().mkpath(folder);
    const QByteArray original = "[Casopis]\r\nPolozek1=12\r\n";
    cat.write("Data/Sekce.ini", original);
    const QByteArray index = QFile::encodeName(cat.indexPath());
    const Owner owner{1000, 100, 0664};
    QVERIFY(::chown(index.constData(), owner.uid, owner.gid) == 0);
    QVERIFY(::chmod(index.constData(), owner.mode) == 0);
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 1000, 100) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0775) == 0);

    const int killed = inChild([&] {
        const gid_t groups[] = {100};
        if (saver != 0 &&
            (::setgroups(1, groups) != 0 || ::setgid(gid_t(saver)) != 0 || ::setuid(saver) != 0))
            return 2;
        IndexSave::setNamedHook([](const QByteArray &) { ::raise(SIGKILL); });
        Module2::ZapisHodnotu("Casopis", "Polozek1", "13", cat.indexPath());
        return 3;
    });
    QCOMPARE(killed, 128);
    QCOMPARE(cat.read("Data/Sekce.ini"), original);
    QStringList left = entries(folder);
    left.removeAll(QStringLiteral("Sekce.ini"));
    QCOMPARE(left.size(), 1);
    QVERIFY(IndexSave::isTemporaryName(left.front(), QStringLiteral("Sekce.ini")));
    // A group member who saves becomes the owner, as its rename would make it.
    QCOMPARE(ownerOf(folder + "/" + left.front()),
             (Owner{saver == 0 ? owner.uid : saver, owner.gid, owner.mode}));

    QCOMPARE(saveAs(1000, cat.indexPath(), cat.path("errors.txt")), 0);
    QCOMPARE(cat.read("Data/Sekce.ini"), QByteArray("[Casopis]\r\nPolozek1=13\r\n"));
    QCOMPARE(entries(folder), QStringList{"Sekce.ini"});
}

void TestSave::stoppedSaveStoresNothing_data()
{
    QTest::addColumn<Stop>("when");
    QTest::addColumn<bool>("cleanedUp"); // whether the save got as far as the clean-up
    QTest::newRow("before the save") << Stop::BeforeTheSave << false;
    QTest::newRow("while another instance holds the lock") << Stop::WhileTheLockIsHeld << false;
    QTest::newRow("just before another instance gives up the lock") << Stop::BeforeTheLockIsGivenUp << false;
    QTest::newRow("after the change, before the rename") << Stop::BeforeTheRename << true;
}

// A save whose stop flag turns true stores nothing, wherever it is: the
// index keeps its bytes and no file of the save stays beside it. While it
// waits for another instance's lock it ends at the flag: a lock given up
// after the flag turned true is not taken (the save would then clean up).
void TestSave::stoppedSaveStoresNothing()
{
    QFETCH(Stop, when);
    QFETCH(bool, cleanedUp);
    TestCatalogue cat;
    const QByteArray original = "[Casopis]\r\nPolozek1=12\r\n";
    cat.write("Data/Sekce.ini", original);
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString stale = ".Sekce.ini.zorvik-" + QString::number(gone) + "-0000beef";
    cat.write("Data/" + stale, "[Casopis]\r\n");
    const QString lockPath = cat.path("Data/.Sekce.ini.zorvik-lock");
    cat.write("Data/.Sekce.ini.zorvik-lock", QByteArray());
    QFile other(lockPath); // another instance's hold of the lock
    QVERIFY(other.open(QIODevice::ReadOnly));
    const bool locked = when == Stop::WhileTheLockIsHeld || when == Stop::BeforeTheLockIsGivenUp;
    if (locked)
        QVERIFY(::flock(other.handle(), LOCK_EX | LOCK_NB) == 0);

    std::atomic<bool> stop = when == Stop::BeforeTheSave;
    bool changed = false;
    std::optional<bool> stored;
    std::thread saver([&] {
        stored = IndexSave::update(
            cat.indexPath(),
            [&](const QByteArray *old) -> std::optional<QByteArray> {
                changed = true;
                if (when == Stop::BeforeTheRename)
                    stop = true;
                return QByteArray(*old).replace("12", "13");
            },
            &stop);
    });
    if (locked) {
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::flockWaitedFor(lockPath), 10000);
        stop = true;
        if (when == Stop::BeforeTheLockIsGivenUp)
            other.close();
    }
    saver.join();

    QCOMPARE(stored, std::optional<bool>(false));
    QCOMPARE(changed, cleanedUp);
    QCOMPARE(cat.read("Data/Sekce.ini"), original);
    QStringList expected{"Sekce.ini"};
    if (!cleanedUp)
        expected.append(stale);
    expected.sort();
    QCOMPARE(entries(cat.path("Data")), expected);
}

// A lock left by a killed instance does not stop the saves.
void TestSave::staleLockIsTakenOver()
{
    TestCatalogue cat;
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

    Module2::ZapisHodnotu("Casopis", "Polozek1", "13", cat.indexPath());

    QCOMPARE(cat.read("Data/Sekce.ini"), QByteArray("[Casopis]\r\nPolozek1=13\r\n"));
    QCOMPARE(entries(cat.path("Data")), QStringList{"Sekce.ini"});
}

// A save that cannot get the lock in time stores nothing: the file stays as
// it was. (How long it waits is measured in the fault stage.)
void TestSave::heldLockFailsTheSave()
{
    TestCatalogue cat;
    const QByteArray original = "[Casopis]\r\nPolozek1=12\r\n";
    cat.write("Data/Sekce.ini", original);
    QLockFile held(cat.path("Data/.Sekce.ini.zorvik-lock"));
    QVERIFY(held.tryLock(0));

    QVERIFY(!Module2::ZapisHodnotu("Casopis", "Polozek1", "13", cat.indexPath()));

    QCOMPARE(cat.read("Data/Sekce.ini"), original);
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "-", 100, cat.indexPath()), QString("12"));
}

void TestSave::lockThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("lockPlace");
    QTest::newRow("lock path is a folder") << "folder";
    QTest::newRow("lock path is a link") << "link";
    QTest::newRow("flock held on the index itself") << "index";
}

// A lock file that cannot be used is done without: the save still renames
// a whole new index in place. An flock on the index itself does not stop it.
void TestSave::lockThatCannotBeUsed()
{
    QFETCH(QString, lockPlace);
    TestCatalogue cat;
    cat.write("Data/Sekce.ini", "[Casopis]\r\nPolozek1=12\r\n");
    const QString lockPath = cat.path("Data/.Sekce.ini.zorvik-lock");
    QFile index(cat.indexPath());
    if (lockPlace == "folder")
        QVERIFY(QDir().mkpath(lockPath));
    if (lockPlace == "link")
        QVERIFY(QFile::link(cat.path("elsewhere"), lockPath));
    if (lockPlace == "index") {
        QVERIFY(index.open(QIODevice::ReadOnly));
        QVERIFY(::flock(index.handle(), LOCK_EX | LOCK_NB) == 0);
    }

    QVERIFY(Module2::ZapisHodnotu("Casopis", "Polozek1", "13", cat.indexPath()));

    QCOMPARE(cat.read("Data/Sekce.ini"), QByteArray("[Casopis]\r\nPolozek1=13\r\n"));
    QCOMPARE(QFileInfo(lockPath).isDir(), lockPlace == "folder");
    QVERIFY(!QFile::exists(cat.path("elsewhere")));
}

// Two processes counting different keys of one index at once: every update
// of each is in the file at the end.
void TestSave::instancesLoseNoUpdate()
{
    TestCatalogue cat;
    cat.write("Data/Sekce.ini", "[Casopis]\r\n");
    const QString index = cat.indexPath();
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
