#include "catalogue/indexsave.h"

#include "catalogue/regularfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace IndexSave {
namespace {

class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// Says on stderr why a save stored nothing; each reason once per run, as a
// save is tried at every opening.
void tell(const QString &file, const QString &why)
{
    // Never destroyed: a worker given up in a stuck read may still come
    // here while the program ends.
    static QMutex &mutex = *new QMutex;
    static QSet<QString> &told = *new QSet<QString>;
    {
        const QMutexLocker locker(&mutex);
        if (told.contains(why))
            return;
        told.insert(why);
    }
    const QByteArray line = QStringLiteral("zorvik: %1: the record count is not stored: %2.\n")
                                .arg(QDir::toNativeSeparators(file), why)
                                .toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The whole regular file behind fd, from its start.
bool readAllFd(int fd, QByteArray &out)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxSize)
        return false;
    out.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    for (;;) {
        if (got == out.size()) {
            if (out.size() > MaxSize)
                return false;
            out.resize(out.size() + 4096); // grew since fstat
        }
        const ssize_t n = ::pread(fd, out.data() + got, size_t(out.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    out.resize(got);
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// Some file systems cannot sync a folder; the rename stands all the same.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int openNoBlock(const QByteArray &path, int mode)
{
    // O_NONBLOCK: a named pipe in the file's place must not hold the open.
    return ::open(path.constData(), mode | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

QString temporaryPrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".zorvik-");
}

enum class Lock { Held, Busy, Unusable, Stopped };

bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// How often a wait for the lock looks at the stop flag, in nanoseconds.
constexpr qint64 StopCheck = 5 * 1000000;

// The signal that ends a wait for an flock at its deadline: its handler
// does nothing, so that only the wait is interrupted.
int wakeSignal()
{
    static const int signal = [] {
        const int chosen = SIGRTMIN + 4;
        struct sigaction action
        {
        };
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the flock returns EINTR
        ::sigaction(chosen, &action, nullptr);
        return chosen;
    }();
    return signal;
}

// Takes the flock on fd, waiting until the deadline or until stop turns
// true. The wait blocks in the kernel, which hands the lock to its waiters
// in turn (a poll could miss it for ever between one holder's saves); a
// timer that signals this thread every few milliseconds from the deadline
// on ends it, and with a stop flag from the start, to look at the flag.
Lock flockUntil(int fd, const QDeadlineTimer &deadline, const std::atomic<bool> *stop)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Lock::Held;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Lock::Unusable; // no flock on this file system
        break;
    }
    if (stopped(stop))
        return Lock::Stopped;
    struct sigevent event
    {
    };
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = wakeSignal();
    event._sigev_un._tid = ::gettid(); // sigev_notify_thread_id
    timer_t timer{};
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        // No timer: polling, which may lose the lock to a busy holder.
        while (!deadline.hasExpired()) {
            QThread::msleep(2);
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return Lock::Held;
            if (stopped(stop))
                return Lock::Stopped;
        }
        return Lock::Busy;
    }
    sigset_t wake, before;
    sigemptyset(&wake);
    sigaddset(&wake, event.sigev_signo);
    ::pthread_sigmask(SIG_UNBLOCK, &wake, &before);
    qint64 left = std::max<qint64>(deadline.remainingTimeNSecs(), 1);
    if (stop)
        left = std::min(left, StopCheck);
    struct itimerspec when
    {
    };
    when.it_value.tv_sec = time_t(left / 1000000000);
    when.it_value.tv_nsec = long(left % 1000000000);
    when.it_interval.tv_nsec = StopCheck; // again, should one come before the flock blocks
    ::timer_settime(timer, 0, &when, nullptr);
    Lock result = Lock::Busy;
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0) {
            result = Lock::Held;
            break;
        }
        if (errno != EINTR) {
            result = Lock::Unusable;
            break;
        }
        if (stopped(stop)) {
            result = Lock::Stopped;
            break;
        }
        if (deadline.hasExpired())
            break;
    }
    ::timer_delete(timer);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return result;
}

// Takes the flock on the lock file beside the file. The lock file stays
// (it is empty): removing it would let a new file be locked while a waiter
// still waits on the old one.
Lock takeLock(const QString &lockPath, const QDeadlineTimer &deadline, const std::atomic<bool> *stop, Fd &fd)
{
    const QByteArray path = QFile::encodeName(lockPath);
    // An flock needs only a descriptor, so a lock file another user left
    // readable serves everyone. A new one is made readable for all (it holds
    // nothing), whatever the umask, so that the other members of a shared
    // folder can lock it too.
    int f = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (f >= 0)
        ::fchmod(f, 0644);
    else if (errno == EEXIST)
        f = openNoBlock(path, O_RDONLY | O_NOFOLLOW);
    if (f < 0)
        return Lock::Unusable;
    fd.reset(f);
    struct stat st
    {
    };
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode))
        return Lock::Unusable;
    return flockUntil(f, deadline, stop);
}

// Removes the temporary files that killed saves of this file left: only
// names of the exact form, regular files, and only when no live writer
// holds the flock on them. Whoever owns them: a save as root gives its
// file the owner of the file it replaces.
void removeStaleTemporaries(const QString &folder, const QString &fileName)
{
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!isTemporaryName(name, fileName))
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        Fd fd(openNoBlock(path, O_RDONLY | O_NOFOLLOW));
        struct stat st
        {
        };
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // a live writer's, or no flock here to tell
        struct stat now
        {
        };
        if (::lstat(path.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            ::unlink(path.constData());
    }
}

enum class Replaced { Done, Failed, Stopped };

std::function<void(const QByteArray &path)> &namedHook()
{
    static std::function<void(const QByteArray &path)> hook;
    return hook;
}

// Gives the unnamed file behind fd (O_TMPFILE) the name path.
bool linkTemporary(int fd, const QByteArray &path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc: root may link a descriptor itself.
    return ::linkat(fd, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0;
}

// Writes bytes to a new file beside target and renames it over target,
// with the old file's group and mode (and, as root, owner) when there is one.
// The new file is made without a name (O_TMPFILE) where the file system
// can, and gets its name only once it has its owner, group, mode and bytes:
// a save killed at any moment leaves no file, or a whole one of the old
// file's owner, which the owner's next save removes. Elsewhere (vfat, NFS,
// SMB) it is made with its name, and its owner, group and mode are set
// before any byte is written.
Replaced replace(const QString &folder, const QString &fileName, const QString &target,
                 const QByteArray &bytes, const struct stat *old, const std::atomic<bool> *stop)
{
    const QString name =
        temporaryPrefix(fileName) + QString::number(::getpid()) + QLatin1Char('-') +
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray tmp = QFile::encodeName(folder + QLatin1Char('/') + name);
    const mode_t created = old ? 0600 : 0666;
    Fd fd(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, created));
    bool named = fd.get() < 0;
    if (named) {
        fd.reset(::open(tmp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, created));
        if (fd.get() < 0) {
            tell(target, QStringLiteral("its folder takes no new file (%1)").arg(systemError(errno)));
            return Replaced::Failed;
        }
        if (namedHook())
            namedHook()(tmp);
    }
    // Held until the rename: the clean-up of other saves leaves the file.
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    auto discard = [&](const QString &why) {
        if (named)
            ::unlink(tmp.constData());
        fd.reset();
        tell(target, why);
        return Replaced::Failed;
    };
    if (old) {
        const bool root = ::geteuid() == 0;
        const mode_t mode = old->st_mode & 07777;
        struct stat now
        {
        };
        if (::fstat(fd.get(), &now) != 0)
            return discard(systemError(errno));
        const uid_t uid = root && now.st_uid != old->st_uid ? old->st_uid : uid_t(-1);
        const gid_t gid = now.st_gid != old->st_gid ? old->st_gid : gid_t(-1);
        if (uid != uid_t(-1) || gid != gid_t(-1))
            static_cast<void>(::fchown(fd.get(), uid, gid) == 0);
        ::fchmod(fd.get(), mode);
        // The system may refuse a group or drop a set-id bit without a word:
        // what the new file got is looked at.
        if (::fstat(fd.get(), &now) != 0 || now.st_gid != old->st_gid || (now.st_mode & 07777) != mode ||
            (root && now.st_uid != old->st_uid))
            return discard(QStringLiteral("a new file cannot keep its owner, group %1 and mode %2")
                               .arg(old->st_gid)
                               .arg(mode, 4, 8, QLatin1Char('0')));
    }
    // Synced before the rename, so that a crash or power cut leaves the old
    // file or the new one, never an empty one.
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0)
        return discard(systemError(errno));
    // A save that is no longer wanted stores nothing, however far it got:
    // the flag is read at the last moment.
    if (stopped(stop)) {
        if (named)
            ::unlink(tmp.constData());
        return Replaced::Stopped;
    }
    if (!named) {
        if (!linkTemporary(fd.get(), tmp))
            return discard(systemError(errno));
        named = true;
        if (namedHook())
            namedHook()(tmp);
    }
    if (::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0)
        return discard(systemError(errno));
    fd.reset();
    syncFolder(folder);
    return Replaced::Done;
}

// Whether this process may replace the file: its owner's write bit set (for
// root too), and write access for anyone else.
bool mayWrite(const QByteArray &path, const struct stat &st)
{
    if (!(st.st_mode & S_IWUSR))
        return false;
    return ::geteuid() == 0 || ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

} // namespace

void setNamedHook(std::function<void(const QByteArray &path)> hook)
{
    namedHook() = std::move(hook);
}

bool isTemporaryName(const QString &name, const QString &fileName)
{
    const QString prefix = temporaryPrefix(fileName);
    if (!name.startsWith(prefix))
        return false;
    const QStringView rest = QStringView(name).sliced(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash < 1 || rest.size() - dash - 1 != 8)
        return false;
    const QStringView pid = rest.first(dash);
    if (pid.front() == QLatin1Char('0') || pid.size() > 10)
        return false;
    qint64 value = 0;
    for (QChar c : pid) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > INT_MAX)
        return false;
    for (QChar c : rest.sliced(dash + 1)) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

std::optional<QByteArray> readRegular(const QString &path)
{
    Fd fd(RegularFile::open(QFile::encodeName(path)));
    QByteArray bytes;
    if (fd.get() < 0 || !readAllFd(fd.get(), bytes))
        return std::nullopt;
    return bytes;
}

bool update(const QString &path,
            const std::function<std::optional<QByteArray>(const QByteArray *old)> &change,
            const std::atomic<bool> *stop)
{
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        target = info.canonicalFilePath();
        if (target.isEmpty())
            return false; // a dangling link or a loop
    }
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QString fileName = targetInfo.fileName();

    Fd lock;
    const Lock locked =
        takeLock(folder + QLatin1Char('/') + temporaryPrefix(fileName) + QStringLiteral("lock"),
                 QDeadlineTimer(LockWait), stop, lock);
    // Stopped while the lock was waited for, or as it came: nothing is done.
    if (locked == Lock::Stopped || stopped(stop))
        return false;
    if (locked == Lock::Busy) {
        tell(target, QStringLiteral("another program holds its lock"));
        return false;
    }

    const QByteArray targetPath = QFile::encodeName(target);
    Fd fd(RegularFile::open(targetPath));
    if (fd.get() < 0 && errno != ENOENT)
        return false;
    const bool exists = fd.get() >= 0;
    struct stat st
    {
    };
    QByteArray old;
    if (exists && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !readAllFd(fd.get(), old)))
        return false;
    fd.reset();

    if (locked == Lock::Held)
        removeStaleTemporaries(folder, fileName);
    const std::optional<QByteArray> updated = change(exists ? &old : nullptr);
    if (!updated)
        return true;
    if (exists && !mayWrite(targetPath, st))
        return false; // read-only for this user: the start-up says so
    return replace(folder, fileName, target, *updated, exists ? &st : nullptr, stop) == Replaced::Done;
}

} // namespace IndexSave
