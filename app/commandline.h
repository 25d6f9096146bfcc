#pragma once

#include "catalogue/location.h"

#include <QString>
#include <QStringList>

// The program's command line and what it asks for before the window opens.
// Nothing here needs a QApplication, so --help, --version and a wrong option
// work without a display.
namespace CommandLine {

// The reverse-DNS name of the program: the desktop entry's file name, the
// metainfo id and QGuiApplication's desktop file name.
inline constexpr const char *desktopId = "cz.zorvik.Databaze";

QString version();

// A message of the command line in the user's language: Czech under a Czech
// locale, else English as written.
QString localized(QString message);

struct Outcome
{
    bool openWindow = true; // false: end at once with exitCode
    int exitCode = 0;
    QString standardOutput; // text for stdout
    QString standardError;  // text for stderr
    QString dataFolder;     // --data DIR, empty when not given
};

// Reads the arguments (the program name first). Qt's own window options
// (-platform, -display, -style, ...) are accepted and left for QApplication.
// Ends the program (exit status 2) on a wrong option, on a catalogue named
// with --data or ZORVIK_DATA that holds no Sekce.ini, and without a
// graphical display to open the window on.
Outcome parse(const QStringList &arguments);

// Looks for the catalogue (see catalogue/location.h), makes the one found
// the catalogue the window reads, and returns what to tell on stderr: the
// folders tried when none was found, or that the index is only read.
// found receives the result of the look-up, catalogue the catalogue found
// (none when none was).
QString openCatalogue(const QString &dataFolder, Location::Result *found = nullptr,
                      Catalogue *catalogue = nullptr);

} // namespace CommandLine
