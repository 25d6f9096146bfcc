#include "catalogue/settingsfile.h"

#include "catalogue/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFile {
namespace {

QString unreadable(int error)
{
    const char *text = ::strerrordesc_np(error);
    return QStringLiteral("cannot be read (%1)")
        .arg(text ? QString::fromUtf8(text).toLower() : QStringLiteral("error %1").arg(error));
}

// The file's bytes, empty for a missing file; nothing, with the reason in
// problem, for one that is passed over.
std::optional<QByteArray> readChecked(QString *problem)
{
    const QByteArray name = QFile::encodeName(path());
    bool notRegular = false;
    const int fd = RegularFile::open(name, 0, &notRegular);
    if (fd < 0) {
        if (errno == ENOENT)
            return QByteArray();
        *problem = notRegular ? QStringLiteral("is not a regular file") : unreadable(errno);
        return std::nullopt;
    }
    struct stat st
    {
    };
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && st.st_size > MaxBytes) {
        *problem = QStringLiteral("is larger than %1 KiB").arg(MaxBytes / 1024);
        ::close(fd);
        return std::nullopt;
    }
    // At most one byte more than the limit: a file that grew meanwhile is
    // still passed over.
    bytes.resize(MaxBytes + 1);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *problem = unreadable(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > MaxBytes) {
        *problem = QStringLiteral("is larger than %1 KiB").arg(MaxBytes / 1024);
        return std::nullopt;
    }
    bytes.truncate(got);
    return bytes;
}

// A private copy of the settings file's bytes, for QSettings to read and
// write.
class Copy
{
public:
    explicit Copy(const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(QStringLiteral("zorvik.conf")));
        m_ok = m_dir.isValid() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.filePath(QStringLiteral("zorvik.conf")); }
    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zorvik/zorvik.conf");
}

std::optional<QString> value(const QString &key, QString *problem)
{
    QString why;
    const std::optional<QByteArray> bytes = readChecked(&why);
    if (problem)
        *problem = why;
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    const Copy copy(*bytes);
    if (!copy.ok())
        return std::nullopt;
    const QSettings settings(copy.path(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        if (problem)
            *problem = QStringLiteral("is damaged: it is not in the settings' form");
        return std::nullopt;
    }
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

bool setValue(const QString &key, const std::optional<QString> &value)
{
    QString why;
    const std::optional<QByteArray> bytes = readChecked(&why);
    if (!bytes)
        return false;
    const Copy copy(*bytes);
    if (!copy.ok())
        return false;
    {
        QSettings settings(copy.path(), QSettings::IniFormat);
        // A damaged file is written afresh with the one value.
        if (settings.status() != QSettings::NoError)
            settings.clear();
        if (value)
            settings.setValue(key, *value);
        else
            settings.remove(key);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    const QString target = path();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QSaveFile file(target);
    // Where the folder does not let a new file be made beside the old one,
    // the old file is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(copy.bytes());
    return file.commit();
}

} // namespace SettingsFile
