// zorvik-search: the catalogue search of the window on the command line.
// Prints the rows that the window's results table would show, in its
// order, as UTF-8 lines of tab-separated cells (the section's name last),
// and exits 0 when it found something, 1 when it found nothing and 2 on a
// usage error, without a catalogue, on a damaged one (a record file the
// index names that cannot be read, a medium the index lacks, a section
// beyond the medium's; the rows that could be read still print) and when
// the output cannot be written, as grep does. For scripts it also prints
// CSV or JSON, a header line, only the number of rows, or the medium's
// sections (table_output.h). Needs no display: it links no GUI code.
#include "table_output.h"

#include "catalogue/index.h"
#include "catalogue/location.h"
#include "core/CatalogueSearch.h"
#include "core/RowSort.h"
#include "core/RowStore.h"
#include "core/SectionOpening.h"
#include "core/suggestions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <unistd.h>

#ifndef ZORVIK_VERSION
#define ZORVIK_VERSION "0"
#endif

namespace {

constexpr int Found = 0;
constexpr int NothingFound = 1;
constexpr int UsageError = 2;
// The catalogue is damaged or the output cannot be written.
constexpr int Trouble = 2;

const QString program = QStringLiteral("zorvik-search");

// The names --medium takes, from the media's rows: each medium's section
// in lower case, and its tab's caption where that differs ("časopis").
QStringList mediumNames(bool withCaptions)
{
    QStringList names;
    for (const Index::MediumRow &m : Index::MediumTable) {
        const QString section = QString::fromLatin1(m.section).toLower();
        const QString caption = QString::fromUtf8(m.name).toLower();
        names << (withCaptions && caption != section ? section + QStringLiteral(" (or ") + caption + ')'
                                                     : section);
    }
    return names;
}

// "a, b or c"
QString oneOf(QStringList names)
{
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The name that --medium takes for every medium at once.
const QString allMedia = QStringLiteral("all");

// "--medium casopis|cd|dvd|all"
const QString mediumChoice =
    QStringLiteral("--medium ") + mediumNames(false).join(QLatin1Char('|')) + QLatin1Char('|') + allMedia;

const QString usageLine = QStringLiteral("Usage: zorvik-search [--data DIR] ") + mediumChoice +
                          QStringLiteral(" (TEXT | --list | --section N | --sections)");

// What the command line asks for. A new option is one more member here,
// one more QCommandLineOption in addOptions() and its reading in parse().
struct Options
{
    QString dataFolder;               // --data DIR; empty: the catalogue is looked up
    Medium medium = Medium::Casopis;  // the first medium asked for
    searchcore::SearchOptions search; // --medium (all, or given several times), --loose
    QString text;                     // the text to look for; "*" lists the media
    qint64 section = 0;    // --section N: the table of the medium's section N, in place of a search
    bool loose = false;    // -i, --loose: letter case and diacritics ignored
    bool sections = false; // --sections: the medium's sections, in place of a search
    bool suggest = false;  // --suggest, or stderr a terminal: after a miss, what would find something
    output::Format format = output::Format::Tsv; // --format
    bool header = false;                         // --header: a first line naming the columns
    bool count = false;                          // --count: only the number of rows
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

// The medium of a name, in any letter case: its section (casopis) or its
// tab's caption (časopis).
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
        "Exit status: 0 when rows were found, 1 when none were, 2 on a usage error, when no catalogue\n"
        "was found, when a file of the catalogue cannot be read (the rows read still print; stderr names\n"
        "the file or section) or when the output cannot be written."));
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
                       "(zorvik --help): ZORVIK_DATA, the folder last chosen in the window, Data beside the "
                       "program, then zorvik/Data in $XDG_DATA_HOME and $XDG_DATA_DIRS."),
        QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("medium"),
        QStringLiteral("Required: the medium to search, ") + oneOf(mediumNames(true)) +
            QStringLiteral(", in any letter case. Given several times, or as \"all\", those media are "
                           "searched together, as the window's check box \"všechna média\" does: one table, "
                           "the section field naming the medium first (\"cd > Dema\")."),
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
    parser.addOption(QCommandLineOption(
        QStringLiteral("sections"),
        QStringLiteral("Print the medium's sections, in place of a search: each one's menu number (as "
                       "--section takes it), name and stored record count.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("format"),
        QStringLiteral("The output: tsv, tab-separated lines (the default); csv, RFC 4180; json, one "
                       "object a line with the columns as its members (\"title\", \"issue\", \"page\" "
                       "or \"version\", \"section\", and with several media \"medium\")."),
        QStringLiteral("FORMAT")));
    parser.addOption(QCommandLineOption(QStringLiteral("header"),
                                        QStringLiteral("Print a first line naming the columns (tsv, csv).")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("count"),
                           QStringLiteral("Print only the number of rows found, in place of the rows.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("suggest"),
        QStringLiteral(
            "After a miss, say on stderr what would find something, as the window offers it: the "
            "rows --loose finds, the other media's rows, or the titles closest to TEXT. The default "
            "when stderr is a terminal; it costs a few more searches.")));
    parser.addPositionalArgument(QStringLiteral("TEXT"),
                                 QStringLiteral("The text to look for (case-sensitive, unless --loose)."));
}

// Reads --format, --header and --count into options: the problem, or an
// empty string.
QString readOutputOptions(const QCommandLineParser &parser, Options &options)
{
    options.header = parser.isSet(QStringLiteral("header"));
    options.count = parser.isSet(QStringLiteral("count"));
    const bool formatted = parser.isSet(QStringLiteral("format"));
    if (formatted) {
        const QString name = parser.value(QStringLiteral("format"));
        const std::optional<output::Format> format = output::formatOf(name);
        if (!format)
            return QStringLiteral("unknown format '%1': --format takes %2.")
                .arg(name, oneOf(output::formatNames()));
        options.format = *format;
    }
    if (options.count && (formatted || options.header))
        return QStringLiteral("--count prints only a number: it takes no --format or --header.");
    if (options.count && options.sections)
        return QStringLiteral("--count counts rows found: it takes no --sections.");
    return QString();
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
        return usageError(mediumChoice + QStringLiteral(" is required."));
    const QStringList media = parser.values(QStringLiteral("medium"));
    for (const QString &name : media) {
        Medium medium = Medium::Casopis;
        if (name.compare(allMedia, Qt::CaseInsensitive) == 0) {
            options.search.media.fill(true);
            continue;
        }
        if (!mediumOf(name, &medium))
            return usageError(QStringLiteral("unknown medium '%1': --medium takes %2.")
                                  .arg(name, oneOf(mediumNames(false) << allMedia)));
        options.search.media[size_t(medium)] = true;
    }
    for (Medium m : Media) {
        if (options.search.has(m)) {
            options.medium = m;
            break;
        }
    }
    const bool list = parser.isSet(QStringLiteral("list"));
    const QStringList texts = parser.positionalArguments();
    options.sections = parser.isSet(QStringLiteral("sections"));
    if (options.sections) {
        if (list || !texts.isEmpty() || parser.isSet(QStringLiteral("section")))
            return usageError(QStringLiteral("--sections takes no TEXT, --list or --section."));
    } else if (parser.isSet(QStringLiteral("section"))) {
        if (list || !texts.isEmpty() || options.search.several() ||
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
    if (options.text.contains(QLatin1Char('\t')) || options.text.contains(QLatin1Char('\n')) ||
        options.text.contains(QLatin1Char('\r')))
        return usageError(QStringLiteral("TEXT holds a tab or a line end, which no cell holds: the record "
                                         "files part their fields with tabs and their records with line "
                                         "ends."));
    if (const QString problem = readOutputOptions(parser, options); !problem.isEmpty())
        return usageError(problem);
    options.loose = parser.isSet(QStringLiteral("loose"));
    options.search.match = options.loose ? searchcore::Match::Loose : searchcore::Match::Exact;
    options.suggest = parser.isSet(QStringLiteral("suggest")) || isatty(STDERR_FILENO);
    options.dataFolder = parser.value(QStringLiteral("data"));
    if (parser.isSet(QStringLiteral("data")) && options.dataFolder.isEmpty())
        return usageError(QStringLiteral("--data needs a folder."));
    parsed.run = true;
    return parsed;
}

void tell(const QString &message)
{
    std::fputs((program + QStringLiteral(": ") + message + QLatin1Char('\n')).toLocal8Bit().constData(),
               stderr);
}

// Says on stderr that the output could not take the rows; false.
bool outputFailed()
{
    const int error = errno;
    tell(QStringLiteral("cannot write the rows to the output: %1.").arg(Location::systemErrorText(error)));
    return false;
}

// Prints the rows after the header row, in the format and with the header
// line the options ask for, or only their number (--count); false, said on
// stderr, when the output cannot take them (a full disk, /dev/full).
bool printRows(const RowStore &rows, const QStringList &columns, const Options &options)
{
    if (options.count) {
        const QByteArray number = QByteArray::number(std::max(rows.rows() - 1, 0)) + '\n';
        if (std::fwrite(number.constData(), 1, size_t(number.size()), stdout) != size_t(number.size()) ||
            std::fflush(stdout) != 0)
            return outputFailed();
        return true;
    }
    output::TableWriter writer(options.format, columns, options.header);
    writer.rows(rows);
    return writer.finish() || outputFailed();
}

// The names of the results table's columns for scripts: the header line's
// cells and the members of a JSON row. With several media the third column
// holds a page or a version, as the row's medium has it.
QStringList resultColumnNames(const Options &options)
{
    const QString third = options.search.several()            ? QStringLiteral("page/version")
                          : options.medium == Medium::Casopis ? QStringLiteral("page")
                                                              : QStringLiteral("version");
    return {QStringLiteral("title"), QStringLiteral("issue"), third, QStringLiteral("section")};
}

// The rows of several media as JSON: each object names its medium apart
// from its section ("cd > Dema" is "medium":"cd","section":"Dema"), and
// its third member is the page of a magazine row or the version of a disc
// row.
bool printSeveralMediaJson(const RowStore &rows)
{
    const QString magazine = Index::mediumName(Medium::Casopis).toLower();
    const QString separator = QStringLiteral(" > ");
    output::TableWriter writer(output::Format::Json, {}, false);
    for (int r = 1; r < rows.rows(); ++r) {
        const QString cell = rows.text(r, searchcore::ResultColumns - 1);
        const qsizetype cut = cell.indexOf(separator);
        const QString medium = cut < 0 ? QString() : cell.left(cut);
        const QString section = cut < 0 ? cell : cell.mid(cut + separator.size());
        writer.row({rows.text(r, 0), rows.text(r, 1), rows.text(r, 2), section, medium},
                   {QStringLiteral("title"), QStringLiteral("issue"),
                    medium == magazine ? QStringLiteral("page") : QStringLiteral("version"),
                    QStringLiteral("section"), QStringLiteral("medium")});
    }
    return writer.finish() || outputFailed();
}

// The names of the columns of section n's table: its headers as the window
// shows them, without a closing colon; "column<k>" for one without a header.
QStringList sectionColumnNames(const Catalogue &catalogue, const QString &profileSection, qint64 n,
                               int columns)
{
    QStringList names;
    for (int col = 0; col < columns; ++col) {
        QString name = Index::value(catalogue, profileSection, Index::headerKey(n, col)).trimmed();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        name = name.trimmed();
        names << (name.isEmpty() ? QStringLiteral("column%1").arg(col + 1) : name);
    }
    return names;
}

// Prints the medium's sections (--sections): each one's menu number, name
// and stored record count as the index holds them.
int printSections(const Catalogue &catalogue, const QString &profileSection, const Options &options)
{
    const qint64 sections = Index::sectionCount(catalogue, profileSection);
    output::TableWriter writer(options.format,
                               {QStringLiteral("number"), QStringLiteral("name"), QStringLiteral("count")},
                               options.header);
    for (qint64 n = 1; n <= sections; ++n)
        writer.row({QString::number(n), Index::sectionName(catalogue, profileSection, n).trimmed(),
                    Index::value(catalogue, profileSection, Index::countKey(n)).trimmed()});
    if (!writer.finish())
        return outputFailed(), Trouble;
    return sections > 0 ? Found : NothingFound;
}

// The damage a search or listing met: one line for each record file that
// the index names and that could not be opened or read to its end.
class Damage : public searchcore::SearchObserver, public searchcore::ListingObserver
{
public:
    explicit Damage(const Catalogue &catalogue) : m_catalogue(catalogue) {}

    void unreadable(const QString &profileSection, qint64 n, const QString &path, const QString &why) override
    {
        // An entry such as " speciál" names no record file: nothing is damaged.
        const QString named = Index::value(m_catalogue, profileSection, Index::pathKey(n)).trimmed();
        if (!named.isEmpty())
            m_lines << recordFileProblem(m_catalogue, profileSection, n, named, path, why);
    }

    static QString recordFileProblem(const Catalogue &catalogue, const QString &profileSection, qint64 n,
                                     const QString &named, const QString &path, const QString &why)
    {
        const QString section =
            QStringLiteral("section %1 (%2) of [%3]")
                .arg(n)
                .arg(Index::sectionName(catalogue, profileSection, n).trimmed(), profileSection);
        if (path.isEmpty())
            return QStringLiteral("%1: its record file %2 lies outside the catalogue folder.")
                .arg(section, named);
        const QString reason =
            why.startsWith(QLatin1String("not a file")) ? QStringLiteral("not a regular file") : why;
        return QStringLiteral("%1: its record file %2 cannot be read: %3.")
            .arg(section, QDir::toNativeSeparators(path), reason);
    }

    // Says each problem on stderr; true when there was none.
    bool none() const
    {
        for (const QString &line : m_lines)
            tell(line);
        return m_lines.isEmpty();
    }

private:
    const Catalogue &m_catalogue;
    QStringList m_lines;
};

// After a miss, what would find something, on stderr: the loose search's
// rows, the other media's, or the closest titles.
void tellWayForward(const searchcore::WayForward &way)
{
    const auto rows = [](qint64 n) { return QStringLiteral("%1 row%2").arg(n).arg(n == 1 ? "" : "s"); };
    if (way.loose > 0)
        tell(QStringLiteral("nothing found; --loose finds %1.").arg(rows(way.loose)));
    QStringList elsewhere;
    for (Medium m : Media) {
        if (const qint64 n = way.elsewhere[size_t(m)]; n > 0)
            elsewhere
                << QStringLiteral("--medium %1 finds %2").arg(Index::mediumSection(m).toLower(), rows(n));
    }
    if (!elsewhere.isEmpty())
        tell(QStringLiteral("nothing found here; ") + elsewhere.join(QStringLiteral(", ")) +
             QLatin1Char('.'));
    if (!way.titles.isEmpty())
        tell(QStringLiteral("nothing found; did you mean: ") + way.titles.join(QStringLiteral(", ")));
}

// Why the catalogue's index cannot be read, or an empty string.
QString indexProblem(const Catalogue &catalogue)
{
    const QString index = catalogue.localPath(catalogue.indexPath());
    QFile file(index);
    if (file.open(QIODevice::ReadOnly))
        return QString();
    const int error = errno;
    return QStringLiteral("%1 cannot be read: %2.")
        .arg(QDir::toNativeSeparators(index), Location::systemErrorText(error));
}

// The first argument that is not valid text in the locale's encoding, as
// Qt reads it (shown with its bad bytes replaced), or nothing.
std::optional<QString> badArgument(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        // Stateless: a sequence cut at the argument's end is an error too,
        // not a state kept for bytes that never come.
        QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(argv[i]));
        if (decoder.hasError())
            return text;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(program);

    // A search text (or folder) whose bytes the locale's encoding cannot
    // read would be searched for as some other text.
    if (const std::optional<QString> bad = badArgument(argc, argv)) {
        tell(QStringLiteral("the argument '%1' is not valid text in the locale's encoding (UTF-8).")
                 .arg(*bad));
        return UsageError;
    }
    const Parsed parsed = parse(QCoreApplication::arguments());
    std::fputs(parsed.standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(parsed.standardError.toLocal8Bit().constData(), stderr);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        tell(QStringLiteral("cannot write to the output: %1.").arg(Location::systemErrorText(error)));
        return Trouble;
    }
    if (!parsed.run)
        return parsed.exitCode;
    const Options &options = parsed.options;

    // The catalogue is looked up as the window looks it up; one named on
    // purpose that holds no index is an error.
    const Location::Result found = Location::find(options.dataFolder);
    std::fputs(Location::settingsMessage(program, found).toLocal8Bit().constData(), stderr);
    if (!found.found()) {
        const QString message = !found.named.isEmpty() ? Location::namedFolderMessage(program, found)
                                : found.storedGone()   ? Location::storedGoneMessage(program, found)
                                                       : Location::notFoundMessage(program, found);
        std::fputs(message.toLocal8Bit().constData(), stderr);
        return UsageError;
    }
    // The one catalogue of this run: every read below is handed it.
    const Catalogue chosen = Catalogue::inFolder(found.folder);
    if (const QString problem = indexProblem(chosen); !problem.isEmpty()) {
        tell(problem);
        return Trouble;
    }
    const QString profileSection = Index::mediumSection(options.medium);
    for (Medium m : Media) {
        if (options.search.has(m) && !Index::hasSection(chosen, Index::mediumSection(m))) {
            tell(QStringLiteral("%1 has no section [%2]: the catalogue lists nothing for this medium.")
                     .arg(QDir::toNativeSeparators(chosen.localPath(chosen.indexPath())),
                          Index::mediumSection(m)));
            return Trouble;
        }
    }

    if (options.sections)
        return printSections(chosen, profileSection, options);

    if (options.section > 0) {
        const qint64 sections = Index::sectionCount(chosen, profileSection);
        if (options.section > sections) {
            tell(QStringLiteral("[%1] has %2 sections: there is no section %3.")
                     .arg(profileSection)
                     .arg(sections)
                     .arg(options.section));
            return Trouble;
        }
        const opening::Section section = opening::describe(chosen, profileSection, options.section);
        const QString named = Index::value(chosen, profileSection, Index::pathKey(options.section)).trimmed();
        if (named.isEmpty()) {
            tell(QStringLiteral("section %1 (%2) of [%3] names no record file: it has no table.")
                     .arg(options.section)
                     .arg(section.name.trimmed(), profileSection));
            return Trouble;
        }
        const opening::Rows opened = opening::read(section);
        if (!printRows(*opened.rows,
                       sectionColumnNames(chosen, profileSection, options.section, opened.rows->cols()),
                       options))
            return Trouble;
        if (!opened.readWhole) {
            tell(Damage::recordFileProblem(chosen, profileSection, options.section, named, section.recordPath,
                                           opened.error));
            return Trouble;
        }
        return opened.rows->rows() > 1 ? Found : NothingFound;
    }

    RowStore rows;
    rows.setCols(searchcore::ResultColumns);
    // A lone "*" lists the medium; where the listing begins no section, it
    // is searched for like any other text, as in the window.
    bool listed = false;
    Damage damage(chosen);
    if (options.text == QLatin1String("*"))
        listed = searchcore::listMedia(chosen, options.search, rows,
                                       static_cast<searchcore::ListingObserver &>(damage));
    if (!listed) {
        const searchcore::Needle needle(options.text, options.search);
        searchcore::searchMedia(chosen, options.search, needle, rows,
                                static_cast<searchcore::SearchObserver &>(damage));
    }
    rowsort::sortRows(rows, 0);
    const bool whole = damage.none();
    const bool printed = options.search.several() && options.format == output::Format::Json && !options.count
                             ? printSeveralMediaJson(rows)
                             : printRows(rows, resultColumnNames(options), options);
    if (!printed || !whole)
        return Trouble;
    if (rows.rows() > 1)
        return Found;
    if (options.suggest)
        tellWayForward(searchcore::wayForward(chosen, options.text, options.search, [] { return false; }));
    return NothingFound;
}
