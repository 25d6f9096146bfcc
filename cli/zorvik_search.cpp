// zorvik-search: the catalogue search of the window on the command line.
// Prints the rows that the window's results table would show, in its
// order, as UTF-8 lines of tab-separated cells (the section's name last),
// and exits 0 when it found something, 1 when it found nothing and 2 on a
// usage error or without a catalogue, as grep does. Needs no display: it links no GUI code.
#include "catalogue/index.h"
#include "catalogue/location.h"
#include "core/CatalogueSearch.h"
#include "core/RowSort.h"
#include "core/RowStore.h"
#include "core/SectionOpening.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#ifndef ZORVIK_VERSION
#define ZORVIK_VERSION "0"
#endif

namespace {

constexpr int Found = 0;
constexpr int NothingFound = 1;
constexpr int UsageError = 2;

const QString program = QStringLiteral("zorvik-search");
const QString usageLine =
    QStringLiteral("Usage: zorvik-search [--data DIR] --medium casopis|cd|dvd (TEXT | --list | --section N)");

// What the command line asks for. A new option is one more member here,
// one more QCommandLineOption in addOptions() and its reading in parse().
struct Options
{
    QString dataFolder; // --data DIR; empty: the catalogue is looked up
    Medium medium = Medium::Casopis;
    QString text;       // the text to look for; "*" lists the medium
    qint64 section = 0; // --section N: the table of the medium's section N, in place of a search
    bool loose = false; // -i, --loose: letter case and diacritics ignored
};

// What parse() decided: the options, or an end with a status and the text
// for stdout or stderr.
struct Parsed
{
    bool run = false;
    int exitCode = Found;
    QString standardOutput;
    QString standardError;
    Options options;
};

// The medium of a name, in any letter case: casopis (or the tab's caption
// časopis), cd, dvd.
bool mediumOf(const QString &name, Medium *medium)
{
    const QString n = name.toLower();
    for (Medium m : Media) {
        if (n == Index::mediumSection(m).toLower() || n == Index::mediumName(m).toLower()) {
            *medium = m;
            return true;
        }
    }
    return false;
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Searches the Zorvik catalogue as the window's search does and prints the rows it would show,\n"
        "sorted by title, as UTF-8 tab-separated lines: title, issue, page or version, section.\n"
        "Exit status: 0 when rows were found, 1 when none were, 2 on a usage error or when no catalogue\n"
        "was found."));
    // Own help and version options: QCommandLineParser's would also list
    // Qt's options (--help-all).
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and end.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                        QStringLiteral("Show the version and end.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("data"),
        QStringLiteral("The catalogue folder: the folder that holds Sekce.ini and the record files. "
                       "Without it the catalogue is looked up as the window zorvik looks it up "
                       "(zorvik --help): ZORVIK_DATA, Data beside the program, then zorvik/Data in "
                       "$XDG_DATA_HOME and $XDG_DATA_DIRS."),
        QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("medium"),
        QStringLiteral(
            "Required: the medium to search, casopis (or časopis), cd or dvd, in any letter case."),
        QStringLiteral("MEDIUM")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("list"), QStringLiteral("List every record of the medium (as the text \"*\" does).")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("section"),
        QStringLiteral("Print the table of the medium's section N (its menu entry N) as the window shows it "
                       "when it is opened, sorted by its first column, in place of a search."),
        QStringLiteral("N")));
    parser.addOption(QCommandLineOption(
        {QStringLiteral("i"), QStringLiteral("loose")},
        QStringLiteral("Search loosely, as the window's check box \"přibližně\" does: letter case and "
                       "diacritics are ignored (zelezneho finds Železného).")));
    parser.addPositionalArgument(QStringLiteral("TEXT"),
                                 QStringLiteral("The text to look for (case-sensitive, unless --loose)."));
}

Parsed parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    // The usage line shows what is required; QCommandLineParser's own would not.
    auto help = [&] {
        QString text = parser.helpText();
        text.replace(0, text.indexOf(QLatin1Char('\n')), usageLine);
        return text;
    };
    Parsed parsed;
    auto usageError = [&](const QString &message) {
        parsed.exitCode = UsageError;
        parsed.standardError = program + QStringLiteral(": ") + message + QStringLiteral("\n\n") + help();
        return parsed;
    };

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.standardOutput = help();
        return parsed;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parsed.standardOutput =
            program + QLatin1Char(' ') + QStringLiteral(ZORVIK_VERSION) + QLatin1Char('\n');
        return parsed;
    }

    Options &options = parsed.options;
    if (!parser.isSet(QStringLiteral("medium")))
        return usageError(QStringLiteral("--medium casopis|cd|dvd is required."));
    if (!mediumOf(parser.value(QStringLiteral("medium")), &options.medium))
        return usageError(QStringLiteral("unknown medium '%1': --medium takes casopis, cd or dvd.")
                              .arg(parser.value(QStringLiteral("medium"))));
    const bool list = parser.isSet(QStringLiteral("list"));
    const QStringList texts = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("section"))) {
        if (list || !texts.isEmpty() ||
            !Index::wholeNumber(parser.value(QStringLiteral("section")), &options.section) ||
            options.section < 1)
            return usageError(QStringLiteral("--section N takes a section number from 1 on, without TEXT or "
                                             "--list (with --medium)."));
    } else if (list && texts.isEmpty())
        options.text = QStringLiteral("*");
    else if (!list && texts.size() == 1 && !texts.front().isEmpty())
        options.text = texts.front();
    else
        return usageError(QStringLiteral("give one non-empty TEXT or --list."));
    options.loose = parser.isSet(QStringLiteral("loose"));
    options.dataFolder = parser.value(QStringLiteral("data"));
    if (parser.isSet(QStringLiteral("data")) && options.dataFolder.isEmpty())
        return usageError(QStringLiteral("--data needs a folder."));
    parsed.run = true;
    return parsed;
}

void printRows(const RowStore &rows)
{
    QByteArray out;
    for (int r = 1; r < rows.rows(); ++r) {
        for (int col = 0; col < rows.cols(); ++col) {
            if (col > 0)
                out.append('\t');
            out.append(rows.text(r, col).toUtf8());
        }
        out.append('\n');
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(program);

    const Parsed parsed = parse(QCoreApplication::arguments());
    std::fputs(parsed.standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(parsed.standardError.toLocal8Bit().constData(), stderr);
    if (!parsed.run)
        return parsed.exitCode;
    const Options &options = parsed.options;

    // The catalogue is looked up as the window looks it up; one named on
    // purpose that holds no index is an error.
    const Location::Result catalogue = Location::find(options.dataFolder);
    if (!catalogue.found()) {
        const QString message = catalogue.named.isEmpty() ? Location::notFoundMessage(program, catalogue)
                                                          : Location::namedFolderMessage(program, catalogue);
        std::fputs(message.toLocal8Bit().constData(), stderr);
        return UsageError;
    }
    Location::use(catalogue.folder);

    if (options.section > 0) {
        const opening::Rows opened =
            opening::read(opening::describe(Index::mediumSection(options.medium), options.section));
        printRows(*opened.rows);
        return opened.rows->rows() > 1 ? Found : NothingFound;
    }

    RowStore rows;
    rows.setCols(searchcore::ResultColumns);
    // A lone "*" lists the medium; where the listing begins no section, it
    // is searched for like any other text, as in the window.
    bool listed = false;
    if (options.text == QLatin1String("*")) {
        searchcore::ListingObserver quiet;
        listed = searchcore::listMedium(options.medium, rows, quiet);
    }
    if (!listed) {
        const searchcore::Needle needle(options.text,
                                        options.loose ? searchcore::Match::Loose : searchcore::Match::Exact);
        searchcore::SearchObserver quiet;
        if (options.medium == Medium::Casopis)
            searchcore::searchMagazine(needle, rows, quiet);
        else
            searchcore::searchDisc(options.medium, needle, rows, quiet);
    }
    rowsort::sortRows(rows, 0);
    printRows(rows);
    return rows.rows() > 1 ? Found : NothingFound;
}
