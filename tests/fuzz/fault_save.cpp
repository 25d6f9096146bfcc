// Fault run of the index save, part of the fuzz stage: saves killed at
// random moments, and saves that meet a held lock.
//
//   fault_save [--kills N] [--folder DIR] [--prepare]
//
// Kills: a child process saves a 2 MB index over and over, each save adding
// one to a count; it is killed with SIGKILL after a random pause of up to a
// few saves' time, N times (300 by default). After every kill the index must
// be a whole index of some count, byte for byte: never a mix, never cut.
// Temporary files that the killed saves left go at the next save.
//
// Locks: a save that meets a lock held by another holder gives up within
// LockWait (with a margin for a loaded machine) and leaves the index as it
// was; a lock path that is a folder and an flock held on the index itself
// cost no wait (the save takes less than LockWait).
//
// With --folder the runs work on DIR/Sekce.ini (say, a shared folder, run as
// one of its members); --prepare only writes the first index there, so that
// another user can own it. Without --folder a temporary folder is used.
// Exits 0 when every check held; prints the figures.
#include "catalogue/Module2.h"
#include "catalogue/indexsave.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A margin over LockWait for a loaded, sanitized run.
constexpr qint64 MarginMs = 250;

QByteArray indexWithCount(qint64 count)
{
    static const QByteArray filler = [] {
        QByteArray lines;
        for (int n = 1; lines.size() < (2 << 20); ++n)
            lines += "Sekce" + QByteArray::number(n) + "=Sekce s dlouhym nazvem cislo " +
                     QByteArray::number(n) + "\r\n";
        return lines;
    }();
    return "[Casopis]\r\nPocet sekci=1\r\nPolozek1=" + QByteArray::number(count) + "\r\n" + filler;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The count of a whole index, or -1 when the bytes are no whole index.
qint64 countOf(const QByteArray &bytes)
{
    const QByteArray head = "[Casopis]\r\nPocet sekci=1\r\nPolozek1=";
    if (!bytes.startsWith(head))
        return -1;
    const qsizetype end = bytes.indexOf('\r', head.size());
    bool ok = false;
    const qint64 count = bytes.mid(head.size(), end - head.size()).toLongLong(&ok);
    return ok && bytes == indexWithCount(count) ? count : -1;
}

QStringList temporaries(const QString &folder)
{
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IndexSave::isTemporaryName(name, QStringLiteral("Sekce.ini")))
            found << name;
    }
    return found;
}

bool fail(const char *what)
{
    std::printf("FAILED: %s\n", what);
    return false;
}

bool killRun(const QString &folder, int kills)
{
    const QString index = folder + QStringLiteral("/Sekce.ini");
    if (countOf(readFile(index)) < 0)
        return fail("the first index is no whole index");

    // The pause before a kill spans a few saves.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i)
        Module2::ZapisHodnotu("Casopis", "Polozek1", QString::number(countOf(readFile(index)) + 1), index);
    const qint64 saveUs = std::max<qint64>(timer.nsecsElapsed() / 3000, 100);

    int duringSave = 0;
    qint64 before = countOf(readFile(index));
    for (int k = 0; k < kills; ++k) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;) {
                const qint64 count = countOf(readFile(index));
                Module2::ZapisHodnotu("Casopis", "Polozek1", QString::number(count + 1), index);
            }
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(int(4 * saveUs))));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const qint64 after = countOf(readFile(index));
        if (after < before) {
            std::printf("kill %d: index torn or gone back (count %lld before)\n", k, qlonglong(before));
            return fail("a killed save left a torn index");
        }
        if (!temporaries(folder).isEmpty())
            ++duringSave;
        before = after;
    }
    // The next save clears what the killed ones left.
    if (!Module2::ZapisHodnotu("Casopis", "Polozek1", QString::number(before + 1), index))
        return fail("the save after the kills did not store");
    if (countOf(readFile(index)) != before + 1)
        return fail("the save after the kills is not whole");
    if (!temporaries(folder).isEmpty())
        return fail("temporary files of killed saves stayed");
    std::printf("kills: %d, of them %d during a save (a temporary file left), a save takes %lld us; "
                "the index was whole after every kill (count %lld)\n",
                kills, duringSave, qlonglong(saveUs), qlonglong(before + 1));
    return true;
}

// How long one save takes, in milliseconds, and whether it stored.
qint64 timedSave(const QString &index, const QString &value, bool *stored)
{
    QElapsedTimer timer;
    timer.start();
    *stored = Module2::ZapisHodnotu("Casopis", "Polozek1", value, index);
    return timer.elapsed();
}

// On a small index of its own, so that the times are the lock's, not the
// write's.
bool lockRun(const QString &parent)
{
    QTemporaryDir own(parent + QStringLiteral("/locks-XXXXXX"));
    const QString folder = own.path();
    const QString index = folder + QStringLiteral("/Sekce.ini");
    {
        QFile file(index);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray("[Casopis]\r\nPolozek1=1\r\n")) != 23)
            return fail("cannot write the small index");
    }
    const QString lockPath = folder + QStringLiteral("/.Sekce.ini.zorvik-lock");
    bool ok = true;
    bool stored = false;

    // The lock file held by another holder (its own open file, so its own flock).
    {
        QFile::remove(lockPath);
        const int held = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CREAT, 0644);
        if (held < 0 || ::flock(held, LOCK_EX | LOCK_NB) != 0)
            return fail("cannot hold the lock file");
        const QByteArray old = readFile(index);
        const qint64 ms = timedSave(index, QStringLiteral("7"), &stored);
        std::printf("held lock file: the save gave up after %lld ms (stored: %s)\n", qlonglong(ms),
                    stored ? "yes" : "no");
        if (stored || readFile(index) != old)
            ok = fail("a save under a held lock changed the index");
        if (ms > IndexSave::LockWait + MarginMs)
            ok = fail("a held lock cost more than the wait");
        ::close(held);
    }
    // An flock held on the index itself.
    {
        const int held = ::open(QFile::encodeName(index).constData(), O_RDONLY);
        if (held < 0 || ::flock(held, LOCK_EX | LOCK_NB) != 0)
            return fail("cannot hold an flock on the index");
        const qint64 ms = timedSave(index, QStringLiteral("8"), &stored);
        std::printf("flock held on the index: the save took %lld ms (stored: %s)\n", qlonglong(ms),
                    stored ? "yes" : "no");
        if (!stored || ms >= IndexSave::LockWait)
            ok = fail("an flock on the index stopped the save or made it wait");
        ::close(held);
    }
    // A folder where the lock file should be.
    {
        QFile::remove(lockPath);
        if (!QDir().mkdir(lockPath))
            return fail("cannot make a folder in the lock file's place");
        const qint64 ms = timedSave(index, QStringLiteral("9"), &stored);
        std::printf("lock path a folder: the save took %lld ms (stored: %s)\n", qlonglong(ms),
                    stored ? "yes" : "no");
        if (!stored || ms >= IndexSave::LockWait)
            ok = fail("a folder as the lock path stopped the save or made it wait");
        QDir().rmdir(lockPath);
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    int kills = 300;
    QString folder;
    bool prepare = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--kills") && i + 1 < argc)
            kills = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--prepare"))
            prepare = true;
        else {
            std::fprintf(stderr, "usage: fault_save [--kills N] [--folder DIR] [--prepare]\n");
            return 2;
        }
    }
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    const QString index = folder + QStringLiteral("/Sekce.ini");
    if (prepare || !QFile::exists(index)) {
        QFile file(index);
        if (!file.open(QIODevice::WriteOnly) || file.write(indexWithCount(0)) != indexWithCount(0).size())
            return fail("cannot write the first index") ? 0 : 1;
        if (prepare)
            return 0;
    }
    const bool killsHeld = killRun(folder, kills);
    const bool locksHeld = lockRun(folder);
    return killsHeld && locksHeld ? 0 : 1;
}
