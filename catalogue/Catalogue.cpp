/*
 * Builds a catalogue from its folders and turns index paths that begin with "\Data" into paths
 * under the data folder, and other paths into paths under the application folder. inFolder takes
 * the given folder as the data folder and its parent as the application folder, and records
 * whether that folder is the system data folder and whether its index can be written. localPath
 * and recordFile resolve through the Paths::Lookups that withLookups attaches.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/location.h"
#include "catalogue/paths.h"

#include <QDir>
#include <QFileInfo>

Catalogue::Catalogue(const QString &applicationFolder, const QString &dataFolder)
    : m_applicationFolder(applicationFolder), m_dataFolder(dataFolder)
{
}

Catalogue Catalogue::inFolder(const QString &folder)
{
    const QFileInfo info(QDir::cleanPath(QDir(folder).absolutePath()));
    // The folder's parent becomes the application folder and the folder itself the data folder.
    Catalogue c(info.absolutePath(), info.absoluteFilePath());
    c.m_inSystemFolder = Location::inSystemDataFolder(info.absoluteFilePath());
    c.m_indexUnwritable = !c.m_inSystemFolder && !Location::indexWritable(info.absoluteFilePath());
    return c;
}

QString Catalogue::appended(const QString &value) const
{
    if (isNone())
        return {};
    if (!m_dataFolder.isEmpty()) {
        static const QLatin1String prefix("\\Data");
        // Only a whole "\Data" component matches, in any case: "\Data\Sekce.ini" becomes the data
        // folder plus "\Sekce.ini", while "\Database" falls through to the application folder.
        if (value.startsWith(prefix, Qt::CaseInsensitive) &&
            (value.size() == prefix.size() || value.at(prefix.size()) == QLatin1Char('\\')))
            return m_dataFolder + value.mid(prefix.size());
    }
    return m_applicationFolder + value;
}

QString Catalogue::indexPath() const
{
    return appended(QStringLiteral("\\Data\\Sekce.ini"));
}

QString Catalogue::localPath(const QString &path) const
{
    return Paths::localPath(path, m_lookups.get());
}

QString Catalogue::catalogueFolder() const
{
    return localPath(appended(QStringLiteral("\\Data")));
}

QString Catalogue::recordFile(const QString &indexPath) const
{
    return Paths::recordFile(catalogueFolder(), indexPath, m_lookups.get());
}

Catalogue Catalogue::withLookups() const
{
    // The copy keeps the same folders but gets a new Lookups object of its own in place of the one
    // it shared.
    Catalogue c = *this;
    c.m_lookups = std::make_shared<Paths::Lookups>();
    return c;
}
