/*
 * Turns Windows-style paths into paths this system can open. localPath() swaps backslashes for
 * slashes. Where a path does not exist as written, it rebuilds the path one name at a time, taking
 * each missing name from its folder's listing with letter case ignored. recordFile() does much the
 * same below a catalogue folder for an index path under \Data\. Both look names up through
 * entryIgnoringCase(), which either lists the folder afresh or asks a Lookups, whose mutex-guarded
 * map keeps each folder's listing for later calls.
 */
#include "catalogue/paths.h"

#include <QDir>
#include <QFileInfo>

namespace Paths {
namespace {

QStringList entriesOf(const QString &dir)
{
    // Hidden and system entries can match too, while "." and ".." are left out; a folder that
    // cannot be read lists nothing, so every look-up in it finds nothing.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The entry of dir whose name equals name ignoring letter case, or an
// empty string. An exact match is preferred where both exist.
QString caseInsensitiveEntry(const QString &dir, const QString &name)
{
    for (const QString &entry : entriesOf(dir)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

QString entryIgnoringCase(const QString &dir, const QString &name, Lookups *lookups)
{
    return lookups ? lookups->entry(dir, name) : caseInsensitiveEntry(dir, name);
}

QString joined(const QString &dir, const QString &name)
{
    // An empty folder stands for a relative path's start: joined("", "a") is "a", joined("/", "a")
    // is "/a", joined("b", "a") is "b/a".
    if (dir.isEmpty())
        return name;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

} // namespace

QString Lookups::entry(const QString &dir, const QString &name)
{
    // The lock is held while a folder is listed, so threads that ask about one folder at once list
    // it only once.
    const std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_folders.find(dir);
    if (it == m_folders.end()) {
        QHash<QString, QString> byName;
        for (const QString &entry : entriesOf(dir)) {
            const QString folded = entry.toCaseFolded();
            if (!byName.contains(folded))
                byName.insert(folded, entry);
        }
        // A folder that could not be listed is kept with no names, so it is not listed again and
        // every later look-up in it is empty.
        it = m_folders.insert(dir, std::move(byName));
    }
    return it->value(name.toCaseFolded());
}

QString localPath(const QString &path, Lookups *lookups)
{
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (local.isEmpty() || QFileInfo::exists(local))
        return local;

    const bool absolute = local.startsWith(QLatin1Char('/'));
    // Doubled and trailing slashes give no parts, so a rebuilt path has neither: "a//b/" comes
    // back as "a/b".
    const QStringList parts = local.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QString next = joined(current, part);
        // Only a name missing from the folder built so far is looked up, in "." for a relative
        // path's start; "." and ".." stay as written. With "DATA/casopis" on disk, "data\\Casopis"
        // finds "DATA", then "casopis", giving "DATA/casopis".
        if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(next)) {
            const QString found =
                entryIgnoringCase(current.isEmpty() ? QStringLiteral(".") : current, part, lookups);
            if (found.isEmpty())
                return local; // nothing matches: the caller's open fails on the path as written
            next = joined(current, found);
        }
        current = next;
    }
    return current;
}

QString recordFile(const QString &catalogueFolder, const QString &indexPath, Lookups *lookups)
{
    auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    static const QLatin1String data("Data");
    // Needs a separator, "Data" in any case, then a separator: "\\Data" alone and "\\Database\\x"
    // are both refused.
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
            // "\\Data\\a\\..\\b" keeps only "b"; "\\Data\\..\\b" has no name to take off and is
            // refused.
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    if (parts.isEmpty())
        return {};
    QString current = catalogueFolder;
    if (current.isEmpty())
        return {};
    for (const QString &part : parts) {
        QString next = joined(current, part);
        // Unlike localPath(), a name with no match is kept as written and the walk goes on, so the
        // result may name a missing file; the catalogue folder itself is used as given.
        if (!QFileInfo::exists(next)) {
            const QString found = entryIgnoringCase(current, part, lookups);
            if (!found.isEmpty())
                next = joined(current, found);
        }
        current = next;
    }
    return current;
}

} // namespace Paths
