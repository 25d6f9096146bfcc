/*
 * Finds the catalogue folder and words the messages about it. find() gathers candidates by
 * precedence: a named folder (command line, then environment) alone, else the stored folder alone,
 * else the program's Data folder and then each platform data folder. Each candidate is cleaned,
 * repeats are skipped, and the first that holds Sekce.ini wins, with every folder looked at kept
 * in tried. The message helpers read a Result and ask problemWith() what is wrong with a folder,
 * while inSystemDataFolder() compares link-resolved paths.
 */
#include "catalogue/location.h"

#include "catalogue/paths.h"
#include "catalogue/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Location {
namespace {

// The key of the chosen catalogue in the user's settings of both programs.
const QString storedKey = QStringLiteral("catalogue/folder");

// Makes the path absolute against the current directory and drops ".", ".." and doubled slashes,
// without resolving links: "a/../b" with the current directory /home/u gives "/home/u/b".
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
    // Walks up until an ancestor exists: for /srv/link/new/cat where only /srv/link exists, rest
    // grows to "/cat", then "/new/cat", and the result is the canonical /srv/link plus "/new/cat".
    while (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.exists())
            return QDir::cleanPath(info.canonicalFilePath() + rest);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // A slash at index 0 means the path is one component under the root; the walk stops there
        // and the cleaned path is returned unresolved.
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
    // isFile() counts a link to a regular file but not a folder named Sekce.ini.
    return index.isFile();
}

QString systemErrorText(int error)
{
    // The glibc call gives the untranslated description, or null for an unknown number, which then
    // reads "error N".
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
    // stat() follows links; only a missing component counts as "does not exist", so a parent the
    // user may not search reads as "cannot be reached (permission denied)".
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("does not exist");
        return QStringLiteral("cannot be reached (%1)").arg(systemErrorText(errno).toLower());
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("is not a folder");
    // Needs search permission on the folder itself, checked with the real user ids.
    if (::access(path.constData(), X_OK) != 0)
        return QStringLiteral("cannot be entered (%1)").arg(systemErrorText(errno).toLower());
    if (!holdsIndex(folder))
        return QStringLiteral("holds no Sekce.ini, so it is not a catalogue folder");
    return QString();
}

QString namedFolderMessage(const QString &program, const Result &result)
{
    // Gives, for example, "zorvik: /x (--data) does not exist.\n".
    return QStringLiteral("%1: %2 (%3) %4.\n")
        .arg(program, QDir::toNativeSeparators(result.named), result.namedBy, problemWith(result.named));
}

QString storedGoneMessage(const QString &program, const Result &result)
{
    return QStringLiteral("%1: %2 (the catalogue folder chosen last in the window) is not reachable now: it "
                          "%3. It stays kept until another catalogue folder is chosen.\n")
        .arg(program, QDir::toNativeSeparators(result.stored), problemWith(result.stored));
}

QString settingsMessage(const QString &program, const Result &result)
{
    // Empty when nothing was passed over, so a caller may print the result without checking.
    if (result.settingsProblem.isEmpty())
        return QString();
    return QStringLiteral("%1: the settings file %2 %3: it is passed over.\n")
        .arg(program, QDir::toNativeSeparators(settingsFile()), result.settingsProblem);
}

bool indexWritable(const QString &folder)
{
    const QFileInfo index(Paths::localPath(folder + QStringLiteral("/Sekce.ini")));
    // The folder must be writable too, as a save renames a new file over the index;
    // index.absolutePath() is that folder.
    return index.isWritable() && QFileInfo(index.absolutePath()).isWritable();
}

Result find(const QString &commandLineFolder, const QString &environmentFolder, const QString &programFolder,
            const QStringList &appDataFolders, const QString &storedFolder)
{
    Result result;
    QStringList candidates;
    // The command line beats the environment; an empty value counts as not given.
    if (!commandLineFolder.isEmpty()) {
        result.named = commandLineFolder;
        result.namedBy = QStringLiteral("--data");
    } else if (!environmentFolder.isEmpty()) {
        result.named = environmentFolder;
        result.namedBy = QLatin1String(environmentVariable);
    }
    // A named folder is the only candidate and the stored one is not consulted; stored is set only
    // when it is looked at, which storedGone() relies on.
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

    // Comparing cleaned forms means a folder reached two ways (the program's Data folder equal to
    // a platform one, say) is tried and listed once.
    for (const QString &candidate : candidates) {
        const QString folder = cleaned(candidate);
        if (result.tried.contains(folder))
            continue;
        result.tried << folder;
        if (holdsIndex(folder)) {
            result.folder = folder;
            // Later candidates are neither tried nor listed in tried.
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
    // Without an application object there is no program folder, and the portable place is skipped.
    const QString programFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    QString problem;
    const QString stored = storedFolder(&problem);
    Result result = find(commandLineFolder, qEnvironmentVariable(environmentVariable), programFolder,
                         appDataFolders(), stored);
    result.settingsProblem = problem;
    return result;
}

QString storedFolder(QString *problem)
{
    // A missing key yields an empty string, which find() reads as no stored folder.
    return SettingsFile::value(storedKey, problem).value_or(QString());
}

bool store(const QString &folder)
{
    // Only cleaned, not resolved: a folder chosen through a link stays stored by that link.
    return SettingsFile::setValue(storedKey, cleaned(folder));
}

QString settingsFile()
{
    return SettingsFile::path();
}

void forgetStored()
{
    // The result of the write is not checked.
    SettingsFile::setValue(storedKey, std::nullopt);
}

QStringList systemDataFolders()
{
    const QString own = cleaned(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QStringList folders;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        // The user's own data folder is left out, compared in cleaned form.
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
        // Both sides are resolved, so a link into /usr/share counts as lying in /usr/share.
        const QString root = resolved(system);
        // The added slash keeps /usr/shared from matching /usr/share; the root already ends in
        // one, so every path lies under it.
        if (path == root || path.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool inSystemDataFolder(const QString &folder)
{
    return inSystemDataFolder(folder, systemDataFolders());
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

QString readOnlyMessage(const QString &program, const Catalogue &catalogue)
{
    const QString index = QDir::toNativeSeparators(catalogue.dataFolder() + QStringLiteral("/Sekce.ini"));
    // Tested before writability, so a catalogue in a system folder gets the advice to copy it even
    // when its index is also read-only.
    if (catalogue.inSystemFolder()) {
        const QString own = QDir::toNativeSeparators(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
            QLatin1String(applicationFolderName) + QStringLiteral("/Data"));
        return QStringLiteral(
                   "%1: %2 lies in a system data folder and is only read: the record counts of the "
                   "sections will not be stored. To store them, copy the catalogue to %3.\n")
            .arg(program, index, own);
    }
    if (catalogue.indexUnwritable())
        return QStringLiteral("%1: %2 is read-only: the record counts of the sections will not be stored.\n")
            .arg(program, index);
    return QString();
}

} // namespace Location
