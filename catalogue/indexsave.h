#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A read-modify-write of a small file shared by several running instances
// and users, such as the section index.
//
// - The change runs under a lock: a QLockFile "<file>.lock" beside the file
//   (a stale one, left by a killed writer, is taken over) and an flock on
//   the file itself. A lock not had within LockWait fails the save. Where the
//   folder takes no new file, the flock alone guards the in-place write,
//   the only write possible there.
// - The new content goes to a temporary file of our own beside the file
//   ("." + name + ".zorvik-<pid>-<random>"), synced, given the old file's
//   mode (and, as root, its owner and group), renamed over the file, and the
//   folder is synced. Temporary files that earlier, killed saves left are
//   removed: only ours, only when their writer is gone or they are older
//   than a minute.
// - Where a rename cannot keep the file's owner, group and mode (the process
//   is not the owner, or cannot give the new file the old group), the file
//   is written in place: the whole content written and synced before the
//   length is set.
// - A file without its owner's write bit is never written, by anyone.
// - Only a regular file is read or written (a link is followed).
namespace IndexSave {

// Calls change with the file's bytes (nothing when there is no file) and
// stores what it returns; nothing returned stores nothing. False when the
// file could not be read or written; the file is then as it was.
bool update(const QString &path,
            const std::function<std::optional<QByteArray>(const QByteArray *old)> &change);

// The file's bytes, or nothing for a missing, unreadable or oversized file
// or one that is not regular. A named pipe or device is never opened.
std::optional<QByteArray> readRegular(const QString &path);

// How long a save waits for another one to finish, in milliseconds.
constexpr int LockWait = 10000;

// Files larger than this are no index.
constexpr qint64 MaxSize = qint64(256) << 20;

} // namespace IndexSave
