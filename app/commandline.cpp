/*
 * Turns the argument list into an Outcome before any application object exists. addOptions builds
 * a parser with its own help, version and --data options, plus Qt's window options hidden from
 * help. parse then runs a fixed order of checks: parse errors, stray arguments, help, version, an
 * empty --data, a named catalogue that is not there, then the display; each failure fills stderr
 * and sets exit status 2. The help text is the description with its placeholders filled in, keys
 * from the medium and panel tables and folders from Location. localized rewrites messages phrase
 * by phrase under a Czech locale, and openCatalogue does the full catalogue look-up.
 */
#include "app/commandline.h"

#include "catalogue/index.h"
#include "catalogue/location.h"
#include "state/media.h"
#include "state/panels.h"

#include <QCommandLineParser>
#include <QDir>
#include <QKeySequence>

#include <utility>

#ifndef ZORVIK_VERSION
// Without a version given at build time, --version prints the program name followed by 0.
#define ZORVIK_VERSION "0"
#endif

namespace CommandLine {
namespace {

// QGuiApplication's and QApplication's own options, parsed and removed by
// them; listed so that they are not taken for unknown ones.
const char *const qtOptionsWithValue[] = {"platform",        "platformpluginpath",
                                          "platformtheme",   "plugin",
                                          "qwindowgeometry", "qwindowicon",
                                          "qwindowtitle",    "display",
                                          "geometry",        "style",
                                          "stylesheet",      "session",
                                          "title",           "name"};
// Qt switches that take no value; they are registered so that the parser does not reject them as
// unknown.
const char *const qtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// A template: @TABS@ and @PANELS@ are filled from the medium and panel tables in addOptions, while
// @SETTINGS@ and @FOLDERS@ are filled only when help is printed, as they depend on the settings
// file and data folders.
const char description[] =
    "Zorvik - Databáze: the catalogue of the magazine's issues, discs and articles.\n"
    "\n"
    "The catalogue is the folder that holds Sekce.ini and the record files:\n"
    "  1. DIR of --data DIR, else\n"
    "  2. the folder in the environment variable ZORVIK_DATA;\n"
    "     a folder named so that holds no Sekce.ini is an error (exit status 2).\n"
    "  3. else the folder last chosen in the window (Ctrl+O, or when none was\n"
    "     found), kept in @SETTINGS@; while it holds no\n"
    "     Sekce.ini (not reachable now) the window asks, offering it first;\n"
    "     it stays kept until another folder is chosen.\n"
    "Without any of these, the first of these folders that holds Sekce.ini is used:\n"
    "  4. Data beside the program\n"
    "  5. zorvik/Data in the platform's data folders, the user's own first\n"
    "     ($XDG_DATA_HOME, then $XDG_DATA_DIRS), here:\n"
    "     @FOLDERS@\n"
    "When none does, the window offers to choose a catalogue folder.\n"
    "Paths in the index that start with \\Data\\ lead into the catalogue folder.\n"
    "The program stores how many records each section has in Sekce.ini, except\n"
    "in a catalogue in a system data folder ($XDG_DATA_DIRS), which is only read.\n"
    "\n"
    "Keys (no focus needed; each does what a click on its control does):\n"
    "@TABS@"
    "  1..9, 0          menu entries 1 to 10 (numeric keypad too; Czech layout: + ě š č ř ž ý á í é)\n"
    "  Alt+1..Alt+4     menu entries 11 to 14\n"
    "  Ctrl+F           search screen; Enter in the box searches\n"
    "  Alt+P            on the search screen: the check box přibližně (loose search)\n"
    "  Alt+V            on the search screen: the check box všechna média (every medium)\n"
    "@PANELS@"
    "  Escape           leave the search screen or a panel, or stop a long load\n"
    "  Ctrl+O           choose another catalogue folder (kept for the next start)\n"
    "  Ctrl+Q           quit";

// One line of the keys' list: the keys, then what they do.
QString keyLine(const QString &keys, const QString &what)
{
    // Keys are padded to 17 columns after a two-space indent, so each description starts in column
    // 19; for example "Ctrl+Q" gets 11 spaces. A longer key is not cut and pushes its text to the
    // right.
    return QStringLiteral("  ") + keys.leftJustified(17) + what + QLatin1Char('\n');
}

// The keys of the medium tabs and of the panels, from their tables.
QString keysOfTabsAndPanels(QString text)
{
    // One entry per medium row, in table order: a function key number of 2 gives "F2", and the
    // medium's name is lowercased for the list of tabs.
    QStringList keys, tabs;
    for (const Index::MediumRow &m : Index::MediumTable) {
        keys << QStringLiteral("F%1").arg(view(m.medium).functionKey);
        tabs << QString::fromUtf8(m.name).toLower();
    }
    // All medium tabs share one line, such as "F2, F3" followed by "tabs" and their names.
    text.replace(
        QStringLiteral("@TABS@"),
        keyLine(keys.join(QStringLiteral(", ")), QStringLiteral("tabs ") + tabs.join(QStringLiteral(", "))));
    QString panels;
    for (const PanelRow &panel : Panels) {
        QStringList panelKeys;
        // Default, empty key combinations in a panel's key list are skipped, so only real keys are
        // joined with " or ".
        for (QKeyCombination key : panel.keys) {
            if (key != QKeyCombination())
                panelKeys << QKeySequence(key).toString(QKeySequence::PortableText);
        }
        panels += keyLine(panelKeys.join(QStringLiteral(" or ")), QLatin1String(panel.helpText));
    }
    return text.replace(QStringLiteral("@PANELS@"), panels);
}

void addOptions(QCommandLineParser &parser)
{
    // Single-dash words parse as long options, so -platform or -style work like --platform, as
    // Qt's own options are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(keysOfTabsAndPanels(QString::fromUtf8(description)));
    // Own help and version options: QCommandLineParser's print through the
    // application object and end the process themselves.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and end.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                        QStringLiteral("Show the version and end.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("data"),
        QStringLiteral("Use the catalogue in DIR: the folder that holds Sekce.ini and the record files "
                       "(what Data is beside the program)."),
        QStringLiteral("DIR")));
    // Each Qt option with a value gets a value name, so its value is consumed with it rather than
    // left as a positional argument, which would be rejected.
    for (const char *name : qtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : qtSwitches) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Whether the window has a display to open on: X11's or Wayland's, or a
// platform chosen with -platform or QT_QPA_PLATFORM that needs neither
// (offscreen, vnc, eglfs, ...).
bool displayGiven(const QCommandLineParser &parser)
{
    // An explicit -platform wins over QT_QPA_PLATFORM.
    QString platform = parser.value(QStringLiteral("platform"));
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Keeps only the plugin name: "xcb:foo" gives "xcb", and "wayland;xcb" gives "wayland".
    platform = platform.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(';'), 0, 0);
    // An empty platform means the default one, which is counted as needing X11 or Wayland.
    const bool windowSystem = platform.isEmpty() || platform.startsWith(QLatin1String("xcb")) ||
                              platform.startsWith(QLatin1String("wayland"));
    // A platform other than xcb or wayland needs no display; otherwise DISPLAY, WAYLAND_DISPLAY or
    // a -display option must be present.
    return !windowSystem || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || parser.isSet(QStringLiteral("display"));
}

// The command line's messages in Czech, for a Czech locale: each English
// phrase and its Czech form. Help stays English, as the options' names are.
const std::pair<const char *, const char *> czechPhrases[] = {
    {"holds no Sekce.ini, so it is not a catalogue folder",
     "neobsahuje soubor Sekce.ini, není to složka katalogu"},
    {"does not exist", "neexistuje"},
    {"is not a folder", "není složka"},
    {"cannot be reached (", "není dostupná ("},
    {"cannot be entered (", "nelze do ní vstoupit ("},
    {"(the catalogue folder chosen last in the window)", "(složka katalogu naposledy vybraná v okně)"},
    {"the window needs a graphical display, and neither DISPLAY nor WAYLAND_DISPLAY is set.",
     "okno potřebuje grafický displej, a není nastavena ani proměnná DISPLAY, ani WAYLAND_DISPLAY."},
    {"--data needs a folder", "--data potřebuje složku"},
    {"unexpected argument '", "nečekaný argument '"},
    {"no catalogue found (no Sekce.ini) in any of these folders:",
     "katalog nenalezen (soubor Sekce.ini není v žádné z těchto složek):"},
    {"Give the catalogue folder with --data DIR or in the environment variable ",
     "Zadejte složku katalogu volbou --data SLOŽKA nebo v proměnné prostředí "},
};

// Whether messages are Czech: the locale of messages (LC_ALL, then
// LC_MESSAGES, then LANG, as the C library takes them) is a Czech one.
bool czechMessages()
{
    // The first non-empty variable decides, as the C library does: with LC_ALL=C and
    // LANG=cs_CZ.UTF-8, messages stay English.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value.startsWith(QLatin1String("cs"));
    }
    // With none of the three variables set, messages are English.
    return false;
}

} // namespace

QString localized(QString message)
{
    // Outside a Czech locale, the message is returned untouched.
    if (!czechMessages())
        return message;
    // Each English phrase in the table is replaced wherever it occurs; any text not in the table,
    // such as folder paths and error details, stays as it is.
    for (const auto &[english, czech] : czechPhrases)
        message.replace(QString::fromUtf8(english), QString::fromUtf8(czech));
    return message;
}

QString version()
{
    return QStringLiteral(ZORVIK_VERSION);
}

Outcome parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    // A fixed name, not arguments[0], so messages and the usage line look the same however the
    // program was started.
    const QString program = QStringLiteral("zorvik");
    // helpText() names the program by QCoreApplication's file path; the
    // usage line is formed here instead, so no application object is needed.
    auto help = [&] {
        QString text = parser.helpText();
        // The parser's first line is its usage line, which ends at the first newline; it is
        // replaced by one that uses the fixed name.
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        text.replace(0, end, QStringLiteral("Usage: %1 [options]").arg(program));
        text.replace(QStringLiteral("@SETTINGS@"), QDir::toNativeSeparators(Location::settingsFile()));
        return text.replace(
            QStringLiteral("@FOLDERS@"),
            QDir::toNativeSeparators(Location::appDataFolders().join(QStringLiteral(",\n     "))));
    };

    Outcome outcome;
    // An unknown option, or an option missing its value, ends with the parser's error text and the
    // help on stderr, exit status 2.
    if (!parser.parse(arguments)) {
        outcome.openWindow = false;
        outcome.exitCode = 2;
        outcome.standardError =
            program + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\n\n") + help();
        return outcome;
    }
    // Any positional argument is an error; only the first one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        outcome.openWindow = false;
        outcome.exitCode = 2;
        outcome.standardError = program + QStringLiteral(": unexpected argument '") +
                                parser.positionalArguments().constFirst() + QStringLiteral("'\n\n") + help();
        return outcome;
    }
    // Help and version are checked after the errors, so "--help extra" still fails with status 2;
    // exitCode stays 0 for both.
    if (parser.isSet(QStringLiteral("help"))) {
        outcome.openWindow = false;
        outcome.standardOutput = help();
        return outcome;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        outcome.openWindow = false;
        outcome.standardOutput = program + QLatin1Char(' ') + version() + QLatin1Char('\n');
        return outcome;
    }
    outcome.dataFolder = parser.value(QStringLiteral("data"));
    // Covers --data given with an empty value, such as --data=, which the parser accepts but which
    // names no folder.
    if (parser.isSet(QStringLiteral("data")) && outcome.dataFolder.isEmpty()) {
        outcome.openWindow = false;
        outcome.exitCode = 2;
        outcome.standardError = program + QStringLiteral(": --data needs a folder\n\n") + help();
        return outcome;
    }
    // A catalogue named on purpose that is not there is an error, never a
    // reason to open another one.
    const Location::Result named = Location::find(
        outcome.dataFolder, qEnvironmentVariable(Location::environmentVariable), QString(), QStringList());
    if (!named.named.isEmpty() && !named.found()) {
        outcome.openWindow = false;
        outcome.exitCode = 2;
        outcome.standardError = Location::namedFolderMessage(program, named);
        return outcome;
    }
    if (!displayGiven(parser)) {
        outcome.openWindow = false;
        outcome.exitCode = 2;
        outcome.standardError =
            program + QStringLiteral(": the window needs a graphical display, and neither "
                                     "DISPLAY nor WAYLAND_DISPLAY is set.\n");
    }
    return outcome;
}

// Runs the full look-up with its default sources; found is filled whatever the result, while
// catalogue is filled only when a catalogue is found.
QString openCatalogue(const QString &dataFolder, Location::Result *found, Catalogue *catalogue)
{
    const QString program = QStringLiteral("zorvik");
    const Location::Result result = Location::find(dataFolder);
    if (found)
        *found = result;
    // The settings message comes before every outcome's message.
    const QString settings = Location::settingsMessage(program, result);
    if (!result.found()) {
        // A named folder that fails gives its error first; a stored folder that cannot be reached
        // comes next, and the general not-found list comes last.
        if (!result.named.isEmpty())
            return settings + Location::namedFolderMessage(program, result);
        // A stored folder that is not reachable now stays kept (a share not
        // mounted yet); the window asks for one, offering it first.
        if (result.storedGone())
            return settings + Location::storedGoneMessage(program, result);
        return settings + Location::notFoundMessage(program, result);
    }
    const Catalogue chosen = Catalogue::inFolder(result.folder);
    if (catalogue)
        *catalogue = chosen;
    // For a catalogue that is found, the only further text is whether its index is only read.
    return settings + Location::readOnlyMessage(program, chosen);
}

} // namespace CommandLine
