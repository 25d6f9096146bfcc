#include "catalogue/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace RegularFile {
namespace {

thread_local Note *noting = nullptr;

} // namespace

QString Note::path() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return QFile::decodeName(m_path);
}

void Note::set(const QByteArray &path)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_path = path;
}

Noting::Noting(Note &note) : m_outer(std::exchange(noting, &note)) {}

Noting::~Noting()
{
    noting = m_outer;
}

int open(const QByteArray &path, int flags, bool *notRegular)
{
    if (noting)
        noting->set(path);
    if (notRegular)
        *notRegular = false;
    const auto refuse = [notRegular] {
        if (notRegular)
            *notRegular = true;
        errno = EINVAL;
        return -1;
    };
    // A look first, so that a device found in the file's place is not
    // opened (opening some has effects of its own); the name may still
    // change before the open, which the look at the descriptor catches.
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return refuse();
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | flags);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse();
    }
    // The reads of a regular file block as they always do.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

} // namespace RegularFile
