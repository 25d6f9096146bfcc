#pragma once

#include <QString>

#include <optional>

// The user's settings file of both programs ($XDG_CONFIG_HOME/zorvik/
// zorvik.conf, by default ~/.config/zorvik/zorvik.conf), in the INI form
// QSettings writes. QSettings never opens it: a named pipe in its place
// would hold the program at its start, and a huge one would slow it. The
// file is looked at first (opened without waiting, then the descriptor
// checked, as record files are), at most MaxBytes of it are read, and
// QSettings reads and writes a private copy; a change replaces the file
// whole.
namespace SettingsFile {

// The most bytes read of it: the program keeps one folder there.
constexpr qint64 MaxBytes = 64 * 1024;

// The settings file's path.
QString path();

// A value of the file, or nothing where it has none. problem (when given)
// receives why the file was passed over (not a regular file, larger than
// MaxBytes, unreadable, damaged), empty when it was read or is missing.
std::optional<QString> value(const QString &key, QString *problem = nullptr);

// Sets key to value, or removes it for no value; true when the file holds
// the change afterwards. A file that cannot be read as above is left as it
// is: false.
bool setValue(const QString &key, const std::optional<QString> &value);

} // namespace SettingsFile
