#pragma once

#include "catalogue/Catalogue.h"

#include <QString>
#include <QStringList>

// Finding the catalogue: the folder that holds Sekce.ini and the record
// files (the "Data" folder). A folder named on purpose is the only place
// looked at:
//   1. the folder given on the command line (--data),
//   2. else the folder named by the environment variable ZORVIK_DATA;
// when it holds no Sekce.ini that is an error, and no other catalogue is
// taken in its place. Without either, the folder last chosen in the
// window's dialog (kept in the user's settings, see storedFolder()) is the
// catalogue; when it no longer holds Sekce.ini it is the only place tried,
// so that the window asks again. Without any, these places are tried in
// order and the first that holds Sekce.ini wins:
//   3. "Data" beside the program (portable use),
//   4. "zorvik/Data" in each of the platform's data folders, the user's own
//      first ($XDG_DATA_HOME, then $XDG_DATA_DIRS). Both programs, the window
//      and zorvik-search, look in the same folders.
// An empty or unset place is skipped.
namespace Location {

inline constexpr const char *environmentVariable = "ZORVIK_DATA";
// The application's folder in the platform's data folders, for every program.
inline constexpr const char *applicationFolderName = "zorvik";

struct Result
{
    QString folder;          // the catalogue folder found; empty when none holds Sekce.ini
    QStringList tried;       // every folder looked at, in order
    QString named;           // the folder named on purpose (--data, ZORVIK_DATA); empty when none
    QString namedBy;         // "--data" or "ZORVIK_DATA" for named
    QString stored;          // the stored folder, when it was looked at (found or not)
    QString settingsProblem; // why the settings file was passed over; empty when it was read or is missing
    bool found() const { return !folder.isEmpty(); }
    // The stored folder was looked at and holds no Sekce.ini.
    bool storedGone() const { return !stored.isEmpty() && !found(); }
};

// Looks through the places above. programFolder is the folder of the
// running program; appDataFolders are tried as they are (see appDataFolders());
// storedFolder is the folder kept in the settings, empty for none.
Result find(const QString &commandLineFolder, const QString &environmentFolder, const QString &programFolder,
            const QStringList &appDataFolders, const QString &storedFolder = QString());

// The catalogue folder the user chose in the window, kept in the user's
// settings (QSettings: $XDG_CONFIG_HOME/zorvik/zorvik.conf, by default
// ~/.config/zorvik/zorvik.conf, see SettingsFile), the program's only
// setting; empty when none is kept. problem (when given) receives why the
// settings file was passed over. store() keeps folder (cleaned, absolute)
// and returns whether the settings hold it; forgetStored() drops it. A kept
// folder is dropped only when another is chosen: one that is not reachable
// at a start (a share not mounted yet) stays kept.
QString storedFolder(QString *problem = nullptr);
bool store(const QString &folder);
void forgetStored();
// The settings file.
QString settingsFile();

// The platform's data folders, each followed by "/zorvik/Data".
QStringList appDataFolders();

// The same, with the environment variable, the stored folder, the
// program's folder and the platform's folders of this process.
Result find(const QString &commandLineFolder);

// Whether folder holds Sekce.ini (letter case ignored, as Windows does).
bool holdsIndex(const QString &folder);

// What is wrong with a folder named as the catalogue ("does not exist", "is
// not a folder", "cannot be entered (permission denied)", "holds no
// Sekce.ini"); empty when it holds an index.
QString problemWith(const QString &folder);

// The system's text for an errno value ("Permission denied"), in English
// whatever the locale, as every message of the programs is.
QString systemErrorText(int error);

// The line "<program>: <folder> (<origin>) <problem>" for a named folder
// that is not a catalogue.
QString namedFolderMessage(const QString &program, const Result &result);

// The line telling that the stored folder holds no Sekce.ini now (a share
// not mounted yet, say), and that it stays kept.
QString storedGoneMessage(const QString &program, const Result &result);

// The line telling that the settings file was passed over, and why; empty
// when it was not.
QString settingsMessage(const QString &program, const Result &result);

// Whether record counts can be stored in the index of folder: the file and
// its folder must be writable (the index is replaced by a new file).
bool indexWritable(const QString &folder);

// The system's shared data folders ($XDG_DATA_DIRS: /usr/local/share,
// /usr/share), without the user's own.
QStringList systemDataFolders();

// Whether folder lies in (or is) one of systemFolders. Symbolic links are
// followed, so a link into /usr/share counts as /usr/share.
bool inSystemDataFolder(const QString &folder, const QStringList &systemFolders);
bool inSystemDataFolder(const QString &folder);

// The lines telling that no catalogue was found, with the folders tried,
// each beginning with the name of the program that prints them.
QString notFoundMessage(const QString &program, const Result &result);

// The line telling that the counts will not be stored in catalogue (as
// Catalogue::inFolder found it), and why; empty when they will be.
QString readOnlyMessage(const QString &program, const Catalogue &catalogue);

} // namespace Location
