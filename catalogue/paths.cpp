#include "catalogue/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>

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

// The folders listed in one scope: folder -> (folded name -> the entry
// caseInsensitiveEntry would find).
struct LookupScope::Listings
{
    QHash<QString, QHash<QString, QString>> folders;
};

namespace {

thread_local LookupScope::Listings *currentListings = nullptr;

// The entry of dir whose name equals name ignoring letter case, from the
// scope's listing of dir; the first in the listing's order wins, as below.
QString cachedEntry(LookupScope::Listings &listings, const QString &dir, const QString &name)
{
    auto it = listings.folders.find(dir);
    if (it == listings.folders.end()) {
        QHash<QString, QString> byName;
        const QStringList entries =
            QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            const QString folded = entry.toCaseFolded();
            if (!byName.contains(folded))
                byName.insert(folded, entry);
        }
        it = listings.folders.insert(dir, std::move(byName));
    }
    return it->value(name.toCaseFolded());
}

QString entryIgnoringCase(const QString &dir, const QString &name)
{
    if (currentListings)
        return cachedEntry(*currentListings, dir, name);
    return caseInsensitiveEntry(dir, name);
}

QString joined(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return name;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

} // namespace

LookupScope::LookupScope()
{
    if (!currentListings) {
        m_listings = new Listings;
        currentListings = m_listings;
    }
}

LookupScope::~LookupScope()
{
    if (m_listings) {
        currentListings = nullptr;
        delete m_listings;
    }
}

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
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QString next = joined(current, part);
        if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(next)) {
            const QString found = entryIgnoringCase(current.isEmpty() ? QStringLiteral(".") : current, part);
            if (found.isEmpty())
                return local; // nothing matches: the caller's open fails on the path as written
            next = joined(current, found);
        }
        current = next;
    }
    return current;
}

QString catalogueFolder()
{
    return localPath(appended(QStringLiteral("\\Data")));
}

QString recordFile(const QString &indexPath)
{
    auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    static const QLatin1String data("Data");
    if (indexPath.size() < 2 + data.size() || !separator(indexPath.front()) ||
        !QStringView(indexPath).sliced(1, data.size()).startsWith(data, Qt::CaseInsensitive) ||
        !separator(indexPath.at(1 + data.size())))
        return {};
    // The names below the catalogue folder, with "." and ".." taken away by
    // their meaning; a ".." above the folder leaves the catalogue.
    QStringList parts;
    qsizetype start = 2 + data.size();
    for (qsizetype i = start; i <= indexPath.size(); ++i) {
        if (i < indexPath.size() && !separator(indexPath.at(i)))
            continue;
        const QString part = indexPath.sliced(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    if (parts.isEmpty())
        return {};
    QString current = catalogueFolder();
    if (current.isEmpty())
        return {};
    for (const QString &part : parts) {
        QString next = joined(current, part);
        if (!QFileInfo::exists(next)) {
            const QString found = entryIgnoringCase(current, part);
            if (!found.isEmpty())
                next = joined(current, found);
        }
        current = next;
    }
    return current;
}

} // namespace Paths
