#pragma once

#include <QString>
#include <QStringList>

// Finding the catalogue: the folder that holds Sekce.ini and the record
// files (the "Data" folder). The places are tried in this order, and the
// first that holds Sekce.ini wins:
//   1. the folder given on the command line (--data),
//   2. the folder named by the environment variable ZORVIK_DATA,
//   3. "Data" beside the program (portable use),
//   4. "Data" in each of the platform's application data folders, the
//      user's own first (QStandardPaths::AppDataLocation).
// An empty or unset place is skipped.
namespace Location {

inline constexpr const char *environmentVariable = "ZORVIK_DATA";

struct Result
{
    QString folder;    // the catalogue folder found; empty when none holds Sekce.ini
    QStringList tried; // every folder looked at, in order
    bool found() const { return !folder.isEmpty(); }
};

// Looks through the places above. programFolder is the folder of the
// running program; appDataFolders are tried as they are (see appDataFolders()).
Result find(const QString &commandLineFolder, const QString &environmentFolder, const QString &programFolder,
            const QStringList &appDataFolders);

// The platform's application data folders, each followed by "/Data".
QStringList appDataFolders();

// The same, with the environment variable, the program's folder and the
// platform's folders of this process.
Result find(const QString &commandLineFolder);

// Whether folder holds Sekce.ini (letter case ignored, as Windows does).
bool holdsIndex(const QString &folder);

// Whether record counts can be stored in the index of folder: the file and
// its folder must be writable (the index is replaced by a new file).
bool indexWritable(const QString &folder);

// Makes the catalogue folder the one the index paths refer to: the
// application folder becomes its parent, and "\Data\..." paths of the index
// lead into it whatever the folder's own name is.
void use(const QString &folder);

// The lines telling that no catalogue was found, with the folders tried.
QString notFoundMessage(const Result &result);

} // namespace Location
