/*
 * Makes fresh catalogue copies in temporary folders, reads and writes files in them, and checks
 * two kinds of kernel state a test needs to see: who waits for an flock, from /proc/locks, and the
 * immutable flag, through ioctl.
 */
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace testsupport {

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (QFileInfo(path).isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        } else {
            // The copy keeps the source's permission bits, so owner write is added so that a test
            // can change the copied file.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
    }
    return true;
}

Catalogue::Catalogue(const QString &fixture)
{
    if (!fixture.isEmpty())
        copyTree(QStringLiteral(ZORVIK_FIXTURES) + QLatin1Char('/') + fixture, m_dir.path());
    // Made after the copy, so the catalogue is built on the copied files.
    m_value = std::make_shared<const ::Catalogue>(m_dir.path());
}

QString Catalogue::indexPath() const
{
    return path(QStringLiteral("Data/Sekce.ini"));
}

void Catalogue::write(const QString &relative, const QByteArray &bytes) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray Catalogue::read(const QString &relative) const
{
    QFile f(path(relative));
    // A missing or unreadable file reads as empty, just as an empty file does.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool flockWaitedFor(const QString &path)
{
    struct stat st
    {
    };
    // Device and inode identify the file as /proc/locks names it: device 8:1 with inode 1234 gives
    // "08:01:1234", with major and minor as two hex digits and the inode in decimal.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // A waiter's line: "1: -> FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF".
    const QByteArray file = QStringLiteral("%1:%2:%3")
                                .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(st.st_ino)
                                .toLatin1();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Only waiters' lines have "->" in the second field, so a lock that is held but not waited
        // for does not match.
        if (fields.size() > 6 && fields.at(1) == "->" && fields.at(2) == "FLOCK" && fields.at(6) == file)
            return true;
    }
    return false;
}

bool setImmutable(const QString &path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first so that only the immutable bit changes; a file system without these
    // flags fails here and gives false.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace testsupport
