#pragma once

#include <QString>

// Where the catalogue files lie. Paths are formed the Windows way, by plain
// appending of a value that begins with a backslash ("\Data\Sekce.ini", a
// "Cesta<n>" value) to the application folder; localPath() turns such a
// path into one this system can open.
namespace Paths {

// The folder the program runs from, as the system reports it: no trailing
// separator, except for a root folder. An override set with
// setApplicationFolder() wins (tests, benchmarks).
QString applicationFolder();
void setApplicationFolder(const QString &folder);
void clearApplicationFolder();

// The folder that "\Data" at the start of an index path stands for, when
// the catalogue lies in a folder not named "Data" (chosen on the command
// line, say). Empty by default: "\Data" is then simply appended to the
// application folder like any other value.
QString dataFolder();
void setDataFolder(const QString &folder);
void clearDataFolder();

// The index file: "\Data\Sekce.ini" as appended() forms it.
QString indexPath();

// applicationFolder() followed directly by value, with nothing inserted or
// removed between them. When a data folder is set and value begins with
// "\Data\" (or is "\Data"; letter case ignored), that part is replaced by
// the data folder instead.
QString appended(const QString &value);

// The path as this system opens it: a backslash is a folder separator.
// Catalogues come from Windows, whose file names ignore letter case, so a
// path that does not exist as written is looked up component by component
// ignoring case. A path with no match anywhere is returned as written.
QString localPath(const QString &path);

// The catalogue folder: what "\Data" stands for, as this system opens it.
QString catalogueFolder();

// The record file that an index path such as "\Data\Casopis\recenze.txt"
// names, as this system opens it. What follows "\Data\" (either slash
// separates) is resolved inside the catalogue folder: "." and ".." are
// taken by their names, and the rest is looked up ignoring letter case
// there, as localPath() does. A path that does not start with "\Data\", or
// whose ".." leaves the catalogue folder, names no file: the result is empty
// and opens nothing. Symbolic links inside the catalogue are followed as
// the system follows them.
QString recordFile(const QString &indexPath);

// For as long as it lives, the look-ups that ignore letter case on the
// calling thread list each folder once: one opening, search or listing
// looks up many paths in the same folders. Scopes on other threads are
// their own; a scope inside another one uses the outer one's listings. A
// folder that changes meanwhile is not listed again.
class LookupScope
{
public:
    LookupScope();
    ~LookupScope();
    LookupScope(const LookupScope &) = delete;
    LookupScope &operator=(const LookupScope &) = delete;

    struct Listings;

private:
    Listings *m_listings = nullptr; // owned when this is the outermost scope
};

} // namespace Paths
