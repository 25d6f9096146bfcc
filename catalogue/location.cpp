#include "catalogue/location.h"

#include "catalogue/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Location {
namespace {

bool catalogueReadOnly = false;
// The index of the catalogue in use could not be written when it was taken
// (file permissions): the counts are not stored, as its message said.
bool indexUnwritable = false;

// The user's settings of both programs; the key of the chosen catalogue.
QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(applicationFolderName),
                     QLatin1String(applicationFolderName));
}
const QString storedKey = QStringLiteral("catalogue/folder");

QString cleaned(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The folder with symbolic links resolved as far as it exists: the rest of
// the path is appended to its deepest existing ancestor.
QString resolved(const QString &folder)
{
    QString path = cleaned(folder);
    QString rest;
    while (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.exists())
            return QDir::cleanPath(info.canonicalFilePath() + rest);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        rest.prepend(path.mid(slash));
        path.truncate(slash);
    }
    return cleaned(folder);
}

} // namespace

bool holdsIndex(const QString &folder)
{
    const QFileInfo index(Paths::localPath(folder + QStringLiteral("/Sekce.ini")));
    return index.isFile();
}

QString systemErrorText(int error)
{
    const char *text = ::strerrordesc_np(error);
    return text ? QString::fromUtf8(text) : QStringLiteral("error %1").arg(error);
}

QString problemWith(const QString &folder)
{
    // A folder on a path the user may not enter is named for that, not
    // taken for a missing one.
    const QByteArray path = QFile::encodeName(folder);
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("does not exist");
        return QStringLiteral("cannot be reached (%1)").arg(systemErrorText(errno).toLower());
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("is not a folder");
    if (::access(path.constData(), X_OK) != 0)
        return QStringLiteral("cannot be entered (%1)").arg(systemErrorText(errno).toLower());
    if (!holdsIndex(folder))
        return QStringLiteral("holds no Sekce.ini, so it is not a catalogue folder");
    return QString();
}

QString namedFolderMessage(const QString &program, const Result &result)
{
    return QStringLiteral("%1: %2 (%3) %4.\n")
        .arg(program, QDir::toNativeSeparators(result.named), result.namedBy, problemWith(result.named));
}

QString storedGoneMessage(const QString &program, const Result &result)
{
    return QStringLiteral("%1: %2 (the catalogue folder chosen last in the window) %3.\n")
        .arg(program, QDir::toNativeSeparators(result.stored), problemWith(result.stored));
}

bool indexWritable(const QString &folder)
{
    const QFileInfo index(Paths::localPath(folder + QStringLiteral("/Sekce.ini")));
    return index.isWritable() && QFileInfo(index.absolutePath()).isWritable();
}

Result find(const QString &commandLineFolder, const QString &environmentFolder, const QString &programFolder,
            const QStringList &appDataFolders, const QString &storedFolder)
{
    Result result;
    QStringList candidates;
    if (!commandLineFolder.isEmpty()) {
        result.named = commandLineFolder;
        result.namedBy = QStringLiteral("--data");
    } else if (!environmentFolder.isEmpty()) {
        result.named = environmentFolder;
        result.namedBy = QLatin1String(environmentVariable);
    }
    if (!result.named.isEmpty()) {
        candidates << result.named;
    } else if (!storedFolder.isEmpty()) {
        result.stored = cleaned(storedFolder);
        candidates << result.stored;
    } else {
        if (!programFolder.isEmpty())
            candidates << programFolder + QStringLiteral("/Data");
        for (const QString &folder : appDataFolders) {
            if (!folder.isEmpty())
                candidates << folder;
        }
    }

    for (const QString &candidate : candidates) {
        const QString folder = cleaned(candidate);
        if (result.tried.contains(folder))
            continue;
        result.tried << folder;
        if (holdsIndex(folder)) {
            result.folder = folder;
            break;
        }
    }
    return result;
}

QStringList appDataFolders()
{
    QStringList folders;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << folder + QLatin1Char('/') + QLatin1String(applicationFolderName) + QStringLiteral("/Data");
    return folders;
}

Result find(const QString &commandLineFolder)
{
    const QString programFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return find(commandLineFolder, qEnvironmentVariable(environmentVariable), programFolder, appDataFolders(),
                storedFolder());
}

QString storedFolder()
{
    return settings().value(storedKey).toString();
}

bool store(const QString &folder)
{
    QSettings s = settings();
    s.setValue(storedKey, cleaned(folder));
    s.sync();
    return s.status() == QSettings::NoError;
}

QString settingsFile()
{
    return settings().fileName();
}

void forgetStored()
{
    QSettings s = settings();
    s.remove(storedKey);
    s.sync();
}

QStringList systemDataFolders()
{
    const QString own = cleaned(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QStringList folders;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (cleaned(folder) != own)
            folders << folder;
    }
    return folders;
}

bool inSystemDataFolder(const QString &folder, const QStringList &systemFolders)
{
    const QString path = resolved(folder);
    for (const QString &system : systemFolders) {
        if (system.isEmpty())
            continue;
        const QString root = resolved(system);
        if (path == root || path.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool inSystemDataFolder(const QString &folder)
{
    return inSystemDataFolder(folder, systemDataFolders());
}

void use(const QString &folder)
{
    const QFileInfo info(cleaned(folder));
    Paths::setApplicationFolder(info.absolutePath());
    Paths::setDataFolder(info.absoluteFilePath());
    catalogueReadOnly = inSystemDataFolder(info.absoluteFilePath());
    indexUnwritable = !catalogueReadOnly && !indexWritable(info.absoluteFilePath());
}

bool readOnly()
{
    return catalogueReadOnly || indexUnwritable;
}

void setReadOnly(bool readOnly)
{
    catalogueReadOnly = readOnly;
    indexUnwritable = false;
}

QString notFoundMessage(const QString &program, const Result &result)
{
    QString text =
        QStringLiteral("%1: no catalogue found (no Sekce.ini) in any of these folders:\n").arg(program);
    for (const QString &folder : result.tried)
        text += QStringLiteral("  ") + QDir::toNativeSeparators(folder) + QLatin1Char('\n');
    text += QStringLiteral("Give the catalogue folder with --data DIR or in the environment variable %1.\n")
                .arg(QLatin1String(environmentVariable));
    return text;
}

QString readOnlyMessage(const QString &program, const QString &folder)
{
    const QString index = QDir::toNativeSeparators(folder + QStringLiteral("/Sekce.ini"));
    if (catalogueReadOnly) {
        const QString own = QDir::toNativeSeparators(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
            QLatin1String(applicationFolderName) + QStringLiteral("/Data"));
        return QStringLiteral(
                   "%1: %2 lies in a system data folder and is only read: the record counts of the "
                   "sections will not be stored. To store them, copy the catalogue to %3.\n")
            .arg(program, index, own);
    }
    if (!indexWritable(folder))
        return QStringLiteral("%1: %2 is read-only: the record counts of the sections will not be stored.\n")
            .arg(program, index);
    return QString();
}

} // namespace Location
