#pragma once

#include <QString>

#include <memory>

namespace Paths {
class Lookups;
}

// One catalogue as a value: where its index and record files lie, whether
// it may be written, and (for one work) the listings its look-ups ignoring
// letter case made. Made once when a catalogue is chosen (at the start, in
// the folder dialog) and never changed after: a new choice makes a new
// value, and a work keeps the value it was handed, whatever is chosen
// meanwhile. Index paths such as "\Data\Sekce.ini" are appended to the
// application folder the Windows way; the data folder, when set, is what
// "\Data" at their start stands for.
class Catalogue
{
public:
    // No catalogue: every path is empty and opens nothing, nothing is
    // written.
    Catalogue() = default;
    // Index paths appended to applicationFolder, "\Data" standing for
    // dataFolder when that is given. Neither is looked at here.
    explicit Catalogue(const QString &applicationFolder, const QString &dataFolder = QString());

    // The catalogue in folder (the folder that holds Sekce.ini, whatever its
    // name): its parent is the application folder and "\Data" leads into it.
    // Whether it may be written is found out here, once: a catalogue in a
    // system data folder belongs to the installed package and is only read,
    // whoever runs the program, and one whose index cannot be written keeps
    // its counts unstored (see Location::readOnlyMessage).
    static Catalogue inFolder(const QString &folder);

    bool isNone() const { return m_applicationFolder.isEmpty(); }
    QString applicationFolder() const { return m_applicationFolder; }
    QString dataFolder() const { return m_dataFolder; }

    // The application folder followed directly by value, with nothing
    // inserted or removed between them. When a data folder is set and value
    // begins with "\Data\" (or is "\Data"; letter case ignored), that part
    // is replaced by the data folder instead. Empty for no catalogue.
    QString appended(const QString &value) const;
    // The index: "\Data\Sekce.ini" as appended() forms it.
    QString indexPath() const;
    // path as this system opens it (Paths::localPath), through this value's
    // look-ups.
    QString localPath(const QString &path) const;
    // The catalogue folder: what "\Data" stands for, as this system opens it.
    QString catalogueFolder() const;
    // The record file an index path names (Paths::recordFile) inside the
    // catalogue folder; empty for a path that leads out of it.
    QString recordFile(const QString &indexPath) const;

    // Whether the catalogue must not be written: the index keeps its bytes,
    // and the record counts are not stored.
    bool readOnly() const { return m_inSystemFolder || m_indexUnwritable; }
    // It lies in a system data folder.
    bool inSystemFolder() const { return m_inSystemFolder; }
    // Its index could not be written when it was chosen.
    bool indexUnwritable() const { return m_indexUnwritable; }

    // The same catalogue with listings of its own for the look-ups that
    // ignore letter case: a work makes one at its start, so that it lists
    // each folder once and sees the folders as they were then.
    Catalogue withLookups() const;

private:
    QString m_applicationFolder;
    QString m_dataFolder;
    bool m_inSystemFolder = false;
    bool m_indexUnwritable = false;
    std::shared_ptr<Paths::Lookups> m_lookups; // null: every look-up lists afresh
};

// The catalogue as works are handed it: shared, never changed.
using CatalogueRef = std::shared_ptr<const Catalogue>;
