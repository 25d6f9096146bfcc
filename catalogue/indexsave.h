#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// A read-modify-write of a small file shared by several running instances
// and users, such as the section index. Every save is whole or not at all:
// the file is never written in place.
//
// - The change runs under an flock on a lock file beside the file
//   ("." + name + ".zorvik-lock"), which the kernel releases when its holder
//   dies. A lock held by another save is waited for at most LockWait
//   milliseconds, by plain polling (no event loop): then the save is skipped.
//   A lock file that cannot be used (a folder or link in its place, one the
//   user cannot open, a folder that takes no new file) is done without: the
//   save goes on, as a rename is atomic all the same.
// - The new content goes to a temporary file of our own beside the file
//   ("." + name + ".zorvik-<pid>-<8 lower-case hex digits>", flocked while it
//   is written), given the old file's group and mode (and, as root, its
//   owner) before any byte is written, synced, renamed over the file, and
//   the folder is synced. Where the file system can, the file is made
//   without a name (O_TMPFILE) and named only then, so that a save killed
//   at any moment leaves no file of another owner than the old file's.
// - Where the new file cannot get the old group and mode, or root cannot
//   give it the old owner, nothing is stored. A writer other than root who
//   is not the owner becomes the owner.
// - Temporary files that killed saves left are removed under the lock: only
//   names of exactly the form above, and not locked by a live writer,
//   whoever owns them (a save as root gives its file the old file's owner).
// - A file without its owner's write bit is never written, by anyone; a file
//   the user may not write is not replaced either.
// - Only a regular file is read or written (a link is followed).
// A save that fails for another reason than the file's permissions says why
// on stderr, each reason once per run.
namespace IndexSave {

// Calls change with the file's bytes (nothing when there is no file) and
// stores what it returns; nothing returned stores nothing. True when the
// file holds what change wanted; false when the file could not be read or
// written, or the lock was not had: the file is then as it was.
//
// stop, when given, calls the save off: once it reads true, nothing is
// stored and the save returns false without a word on stderr. It is read
// before the lock is waited for, during the wait (which it ends at once:
// another instance's lock is not waited out) and right before the new file
// is renamed over the file, which then stays as it was.
bool update(const QString &path,
            const std::function<std::optional<QByteArray>(const QByteArray *old)> &change,
            const std::atomic<bool> *stop = nullptr);

// The file's bytes, or nothing for a missing, unreadable or oversized file
// or one that is not regular. A named pipe or device is never opened.
std::optional<QByteArray> readRegular(const QString &path);

// How long a save waits for another one to finish, in milliseconds.
constexpr int LockWait = 500;

// For tests: called with the path of a save's temporary file as soon as it
// has its name in the folder (a save killed from then on leaves it).
void setNamedHook(std::function<void(const QByteArray &path)> hook);

// Files larger than this are no index.
constexpr qint64 MaxSize = qint64(256) << 20;

// Whether name (a file name, no folder) is of the exact form of a temporary
// file of a save of fileName: "." + fileName + ".zorvik-" + a decimal pid
// without leading zeros + "-" + 8 lower-case hex digits.
bool isTemporaryName(const QString &name, const QString &fileName);

} // namespace IndexSave
