#include "catalogue/location.h"

#include "catalogue/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Location {
namespace {

QString cleaned(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

bool holdsIndex(const QString &folder)
{
    const QFileInfo index(Paths::localPath(folder + QStringLiteral("/Sekce.ini")));
    return index.isFile();
}

bool indexWritable(const QString &folder)
{
    const QFileInfo index(Paths::localPath(folder + QStringLiteral("/Sekce.ini")));
    return index.isWritable() && QFileInfo(index.absolutePath()).isWritable();
}

Result find(const QString &commandLineFolder, const QString &environmentFolder, const QString &programFolder,
            const QStringList &appDataFolders)
{
    QStringList candidates;
    if (!commandLineFolder.isEmpty())
        candidates << commandLineFolder;
    if (!environmentFolder.isEmpty())
        candidates << environmentFolder;
    if (!programFolder.isEmpty())
        candidates << programFolder + QStringLiteral("/Data");
    for (const QString &folder : appDataFolders) {
        if (!folder.isEmpty())
            candidates << folder;
    }

    Result result;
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
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        folders << folder + QStringLiteral("/Data");
    return folders;
}

Result find(const QString &commandLineFolder)
{
    const QString programFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return find(commandLineFolder, qEnvironmentVariable(environmentVariable), programFolder,
                appDataFolders());
}

void use(const QString &folder)
{
    const QFileInfo info(cleaned(folder));
    Paths::setApplicationFolder(info.absolutePath());
    Paths::setDataFolder(info.absoluteFilePath());
}

QString notFoundMessage(const Result &result)
{
    QString text = QStringLiteral("zorvik: no catalogue found (no Sekce.ini) in any of these folders:\n");
    for (const QString &folder : result.tried)
        text += QStringLiteral("  ") + QDir::toNativeSeparators(folder) + QLatin1Char('\n');
    text += QStringLiteral("Give the catalogue folder with --data DIR or in the environment variable %1.\n")
                .arg(QLatin1String(environmentVariable));
    return text;
}

} // namespace Location
