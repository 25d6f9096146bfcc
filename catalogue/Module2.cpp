#include "catalogue/Module2.h"

#include "catalogue/codepage.h"
#include "catalogue/paths.h"
#include "catalogue/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace Module2 {
namespace {

// Profile files are small; a file larger than this is no index.
constexpr qint64 MaxProfileSize = qint64(256) << 20;

// Only a regular file is read: a named pipe would block the open until a
// writer comes, and a device such as /dev/zero would never end.
bool readAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.isSequential()
        || file.size() > MaxProfileSize)
        return false;
    bytes = file.readAll();
    return true;
}

bool holdsLineBreakOrNul(QStringView text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return true;
    }
    return false;
}

// A section or key name that a read finds again once it is written: not
// empty, on one line, and without blanks at either end, which the reader
// drops from the names in the file.
bool storableName(QStringView name)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    return !name.isEmpty() && !holdsLineBreakOrNul(name) && !blank(name.front()) && !blank(name.back());
}

bool syncToDisk(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

} // namespace

QString CtiHodnotu(const QString &section, const QString &key, const QString &def, qint16 size,
                   const QString &file)
{
    // The result is what a buffer of size characters, NUL-terminated, holds.
    auto fit = [size](QString text) {
        if (size < 1)
            return QString();
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0)
            text.truncate(nul);
        if (text.size() > size - 1)
            text.truncate(size - 1);
        return text;
    };

    QByteArray bytes;
    if (!readAll(Paths::localPath(file), bytes))
        return fit(def);
    const auto value = Profile::read(bytes, cp1250::encode(section), cp1250::encode(key));
    return fit(value ? cp1250::decode(*value) : def);
}

void ZapisHodnotu(const QString &section, const QString &key, const QString &value,
                  const QString &file)
{
    // A name or value that would break the file's line structure, or a name
    // that no read would find again, is not written: the store fails, as a
    // failed write does, and the file stays. A key line starting with ';' is
    // a comment, one starting with '[' opens a section.
    if (!storableName(section) || !storableName(key) || holdsLineBreakOrNul(value)
        || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('['))
        || section.contains(QLatin1Char(']')))
        return;

    const QString path = Paths::localPath(file);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return; // a folder, a named pipe or a device in place of the index
    QByteArray bytes;
    if (info.exists() && !readAll(path, bytes))
        return;

    const QByteArray updated = Profile::write(bytes, cp1250::encode(section), cp1250::encode(key),
                                              cp1250::encode(value));
    if (info.exists() && updated == bytes)
        return;
    // Unbuffered: a buffered QSaveFile meets a write error (a full disk) only
    // when commit() flushes its buffer, does not notice it, and renames the
    // cut file over the index. Synced before the rename, so that a crash or
    // power cut leaves the old index or the new one, never an empty file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    if (out.write(updated) != updated.size() || !syncToDisk(out)) {
        out.cancelWriting();
        return;
    }
    out.commit();
}

} // namespace Module2
