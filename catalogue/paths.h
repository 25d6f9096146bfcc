#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// Paths as this system opens them. Catalogues come from Windows: a path is
// formed by plain appending of a value that begins with a backslash, and
// file names there ignore letter case. Where the catalogue's folders lie is
// the Catalogue value's (catalogue/Catalogue.h); nothing here keeps state.
namespace Paths {

// The listings of folders that the look-ups ignoring letter case made, for
// one work on a catalogue: each folder is listed once, however many paths
// of one opening, search or listing lead through it. A folder that changes
// meanwhile is not listed again. Safe to use from several threads.
class Lookups
{
public:
    // The entry of dir whose name equals name ignoring letter case, or an
    // empty string; the first in the listing's order wins.
    QString entry(const QString &dir, const QString &name);

private:
    std::mutex m_lock;
    // folder -> (folded name -> its entry)
    QHash<QString, QHash<QString, QString>> m_folders;
};

// The path as this system opens it: a backslash is a folder separator. A
// path that does not exist as written is looked up component by component
// ignoring letter case, through lookups when given (else each folder is
// listed afresh). A path with no match anywhere is returned as written.
QString localPath(const QString &path, Lookups *lookups = nullptr);

// The record file that an index path such as "\Data\Casopis\recenze.txt"
// names inside catalogueFolder, as this system opens it. What follows
// "\Data\" (either slash separates) is resolved inside the catalogue folder:
// "." and ".." are taken by their names, and the rest is looked up ignoring
// letter case there, as localPath() does. A path that does not start with
// "\Data\", or whose ".." leaves the catalogue folder, names no file: the
// result is empty and opens nothing. Symbolic links inside the catalogue are
// followed as the system follows them.
QString recordFile(const QString &catalogueFolder, const QString &indexPath, Lookups *lookups = nullptr);

} // namespace Paths
