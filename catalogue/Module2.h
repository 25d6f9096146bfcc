#pragma once

#include <QString>

#include <atomic>

// Reading and writing single values of a profile file (the section index),
// with the semantics of the Windows profile functions that the catalogue
// was made for. Neither routine keeps state: the file is read afresh on
// every call. Texts are converted to and from the encoding that the file's
// first bytes declare: a UTF-16 (little or big endian) or UTF-8 byte order
// mark, else windows-1250 (see IndexForm).
namespace Module2 {

// The value of key in the profile section of file, or def when the file,
// the section or the key is missing. The result is cut to size - 1
// characters (a size below 1 gives ""), and ends before any NUL.
QString CtiHodnotu(const QString &section, const QString &key, const QString &def, qint16 size,
                   const QString &file);

// Stores value under key in the profile section of file; true when the file
// holds the value afterwards (also when it held it already). A failure
// (folder missing or read-only, disk full, the index a folder, another
// instance holding its lock too long) returns false and leaves the file as
// it was. The
// file keeps its encoding and byte order mark, its owner, group and mode;
// saves of several instances are serialized (see IndexSave).
// Names and values that the file cannot hold are refused the same way: a
// line break or NUL anywhere, an empty name, blanks at either end of a name,
// '=' in the key or a key starting with ';' or '[', ']' in the section.
// A stop flag that reads true by the time the new file would replace the
// old one calls the store off: false, and the file stays as it was.
bool ZapisHodnotu(const QString &section, const QString &key, const QString &value, const QString &file,
                  const std::atomic<bool> *stop = nullptr);

} // namespace Module2
