#include "catalogue/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Paths {
namespace {

QString &overrideFolder()
{
    static QString folder;
    return folder;
}

QString &dataFolderOverride()
{
    static QString folder;
    return folder;
}

// The entry of dir whose name equals name ignoring letter case, or an
// empty string. An exact match is preferred where both exist.
QString caseInsensitiveEntry(const QString &dir, const QString &name)
{
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString applicationFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setApplicationFolder(const QString &folder)
{
    overrideFolder() = folder;
}

void clearApplicationFolder()
{
    overrideFolder().clear();
}

QString dataFolder()
{
    return dataFolderOverride();
}

void setDataFolder(const QString &folder)
{
    dataFolderOverride() = folder;
}

void clearDataFolder()
{
    dataFolderOverride().clear();
}

QString indexPath()
{
    return appended(QStringLiteral("\\Data\\Sekce.ini"));
}

QString appended(const QString &value)
{
    const QString &data = dataFolderOverride();
    if (!data.isEmpty()) {
        static const QLatin1String prefix("\\Data");
        if (value.startsWith(prefix, Qt::CaseInsensitive) &&
            (value.size() == prefix.size() || value.at(prefix.size()) == QLatin1Char('\\')))
            return data + value.mid(prefix.size());
    }
    return applicationFolder() + value;
}

QString localPath(const QString &path)
{
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (local.isEmpty() || QFileInfo::exists(local))
        return local;

    const bool absolute = local.startsWith(QLatin1Char('/'));
    const QStringList parts = local.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    auto join = [](const QString &dir, const QString &name) {
        if (dir.isEmpty())
            return name;
        return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
    };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QString next = join(current, part);
        if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(next)) {
            const QString found =
                caseInsensitiveEntry(current.isEmpty() ? QStringLiteral(".") : current, part);
            if (found.isEmpty())
                return local; // nothing matches: the caller's open fails on the path as written
            next = join(current, found);
        }
        current = next;
    }
    return current;
}

} // namespace Paths
