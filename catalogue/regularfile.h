#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>

// Opening a catalogue file for reading without ever waiting in the open.
// A look at the path and the open that follows are two steps, and in a
// shared folder the name may meanwhile be given to a named pipe, whose
// open waits for a writer that never comes. So the open does not block
// (O_NONBLOCK), the descriptor itself is then looked at, and only a regular
// file is kept; its reads block as usual.
namespace RegularFile {

// A descriptor of path (links followed) open for reading, with flags added
// to the open (O_NOFOLLOW, say), or -1 with errno set. A path that names
// something other than a regular file (a folder, a named pipe, a device, a
// socket) is not kept, and a device is not even opened unless it comes in
// between: -1, errno EINVAL and *notRegular (when given) true.
int open(const QByteArray &path, int flags = 0, bool *notRegular = nullptr);

// The file a thread opens, noted for whoever waits on that thread: a work
// whose worker does not come back (its file on a share that stalls) is
// named by the file it opened last. open() notes its path, before it looks
// at it, while a Noting made on its thread lives.
class Note
{
public:
    QString path() const;

private:
    friend int open(const QByteArray &, int, bool *);
    void set(const QByteArray &path);

    mutable std::mutex m_lock;
    QByteArray m_path;
};

class Noting
{
public:
    explicit Noting(Note &note);
    ~Noting();
    Noting(const Noting &) = delete;
    Noting &operator=(const Noting &) = delete;

private:
    Note *m_outer;
};

} // namespace RegularFile
