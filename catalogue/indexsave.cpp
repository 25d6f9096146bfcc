#include "catalogue/indexsave.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace IndexSave {
namespace {

// Temporary files older than this are left over whoever wrote them.
constexpr time_t StaleTemporaryAge = 60;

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
    // Closes the file and says whether the system took the writes.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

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

bool writeAllAt(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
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

enum class Opened { File, Missing, Failed };

// Opens the regular file at path and locks it; the lock holds once path
// still names the locked file (a save by rename may have replaced it).
Opened openLocked(const QByteArray &path, const QDeadlineTimer &deadline, Fd &fd, struct stat &st,
                  bool &writable)
{
    for (;;) {
        writable = true;
        int f = openNoBlock(path, O_RDWR);
        if (f < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
            writable = false;
            f = openNoBlock(path, O_RDONLY);
        }
        if (f < 0)
            return errno == ENOENT ? Opened::Missing : Opened::Failed;
        fd.reset(f);
        if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode))
            return Opened::Failed;
        while (::flock(f, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                break; // no flock on this file system: the lock file alone guards
            if (deadline.hasExpired())
                return Opened::Failed;
            QThread::msleep(2);
        }
        struct stat now
        {
        };
        if (::stat(path.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            return Opened::File;
        fd.reset();
        if (deadline.hasExpired())
            return Opened::Failed;
    }
}

QString temporaryPrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".zorvik-");
}

// Removes the temporary files of earlier saves of this file whose writer is
// gone or that are older than a minute. Names not of the form
// ".<name>.zorvik-<pid>-<8 hex digits>" are not ours and stay.
void removeStaleTemporaries(const QString &folder, const QString &fileName)
{
    const QString prefix = temporaryPrefix(fileName);
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QStringList parts = name.sliced(prefix.size()).split(QLatin1Char('-'));
        bool pidOk = false, randomOk = false;
        const qint64 pid = parts.size() == 2 ? parts[0].toLongLong(&pidOk) : 0;
        if (parts.size() == 2)
            parts[1].toUInt(&randomOk, 16);
        if (!pidOk || !randomOk || pid <= 0 || parts[1].size() != 8)
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool writerGone = ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        const bool old = std::time(nullptr) - st.st_mtime > StaleTemporaryAge;
        if (writerGone || old)
            ::unlink(path.constData());
    }
}

enum class Replaced { Done, Failed, CannotKeepOwner };

// Writes bytes to a new file beside target and renames it over target,
// with the old file's owner, group and mode when there is one.
Replaced replace(const QString &folder, const QString &fileName, const QString &target,
                 const QByteArray &bytes, const struct stat *old)
{
    const QString name =
        temporaryPrefix(fileName) + QString::number(::getpid()) + QLatin1Char('-') +
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray tmp = QFile::encodeName(folder + QLatin1Char('/') + name);
    Fd fd(::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, old ? 0600 : 0666));
    if (fd.get() < 0)
        return Replaced::Failed;
    auto discard = [&](Replaced result) {
        fd.reset();
        ::unlink(tmp.constData());
        return result;
    };
    if (old) {
        struct stat now
        {
        };
        if (::fstat(fd.get(), &now) != 0)
            return discard(Replaced::Failed);
        const uid_t uid = now.st_uid == old->st_uid ? uid_t(-1) : old->st_uid;
        const gid_t gid = now.st_gid == old->st_gid ? gid_t(-1) : old->st_gid;
        if ((uid != uid_t(-1) || gid != gid_t(-1)) && ::fchown(fd.get(), uid, gid) != 0)
            return discard(Replaced::CannotKeepOwner);
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0)
            return discard(Replaced::CannotKeepOwner);
    }
    // Synced before the rename, so that a crash or power cut leaves the old
    // file or the new one, never an empty one.
    if (!writeAllAt(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close())
        return discard(Replaced::Failed);
    if (::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0)
        return discard(Replaced::Failed);
    syncFolder(folder);
    return Replaced::Done;
}

// Rewrites the open file in place. The space is claimed first where the
// file system can, so that a full disk stops the save before it changes a
// byte; the length is set only once the whole content is written and synced.
bool writeInPlace(int fd, const QByteArray &bytes, qint64 oldSize)
{
    if (bytes.size() > oldSize && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        return false;
    if (!writeAllAt(fd, bytes) || ::fsync(fd) != 0)
        return false;
    return ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// Takes the lock file, taking over one left by a writer that is gone. False
// with *held false when the folder takes no lock file at all.
bool takeLockFile(QLockFile &lock, const QDeadlineTimer &deadline, bool *held)
{
    *held = false;
    for (;;) {
        if (lock.tryLock(0)) {
            *held = true;
            return true;
        }
        if (lock.error() != QLockFile::LockFailedError)
            return true; // not writable here: only an in-place write can follow
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
}

} // namespace

std::optional<QByteArray> readRegular(const QString &path)
{
    Fd fd(openNoBlock(QFile::encodeName(path), O_RDONLY));
    QByteArray bytes;
    if (fd.get() < 0 || !readAllFd(fd.get(), bytes))
        return std::nullopt;
    return bytes;
}

bool update(const QString &path,
            const std::function<std::optional<QByteArray>(const QByteArray *old)> &change)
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
    const QDeadlineTimer deadline(LockWait);

    QLockFile lock(folder + QLatin1Char('/') + temporaryPrefix(fileName) + QStringLiteral("lock"));
    bool lockHeld = false;
    if (!takeLockFile(lock, deadline, &lockHeld))
        return false;

    Fd fd;
    struct stat st
    {
    };
    bool writable = false;
    const Opened opened = openLocked(QFile::encodeName(target), deadline, fd, st, writable);
    if (opened == Opened::Failed)
        return false;
    QByteArray old;
    if (opened == Opened::File && !readAllFd(fd.get(), old))
        return false;
    const bool exists = opened == Opened::File;

    if (lockHeld)
        removeStaleTemporaries(folder, fileName);
    const std::optional<QByteArray> updated = change(exists ? &old : nullptr);
    if (!updated)
        return true;
    if (exists && !(st.st_mode & S_IWUSR))
        return false; // read-only for its owner: for everyone

    const uid_t euid = ::geteuid();
    if (!exists || euid == 0 || st.st_uid == euid) {
        switch (replace(folder, fileName, target, *updated, exists ? &st : nullptr)) {
        case Replaced::Done:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::CannotKeepOwner:
            break;
        }
    }
    return exists && writable && writeInPlace(fd.get(), *updated, old.size());
}

} // namespace IndexSave
