#pragma once

#include "catalogue/Catalogue.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A fresh temporary copy of tests/fixtures/<name> (or an empty folder for
// an empty name), with the catalogue value whose application folder it is.
class Catalogue
{
public:
    explicit Catalogue(const QString &fixture = QString());
    // The catalogue in the copy, as the window and the works are handed it.
    const CatalogueRef &value() const { return m_value; }
    QString folder() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString indexPath() const;
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    CatalogueRef m_value;
};

// Copies a folder tree.
bool copyTree(const QString &from, const QString &to);

// Whether some process or thread waits for an flock on the file at path,
// as /proc/locks tells.
bool flockWaitedFor(const QString &path);

// Sets or clears the immutable flag of a file (what `chattr +i` sets): as
// root, permission bits do not stop a write, the flag does. False where the
// file system has no such flag. Set in the process itself: a child process
// would be a fork, after which a thread checker loses the order of the
// test's threads.
bool setImmutable(const QString &path, bool immutable);

} // namespace testsupport
