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

namespace {

constexpr int Found = 0;
constexpr int NothingFound = 1;
constexpr int UsageError = 2;

int usageError(const QCommandLineParser &parser, const QString &message)
{
    std::fprintf(stderr, "zorvik-search: %s\n\n%s", qPrintable(message), qPrintable(parser.helpText()));
    return UsageError;
}

bool mediumOf(const QString &name, Medium *medium)
{
    if (name == QLatin1String("casopis"))
        *medium = Medium::Casopis;
    else if (name == QLatin1String("cd"))
        *medium = Medium::CD;
    else if (name == QLatin1String("dvd"))
        *medium = Medium::DVD;
    else
        return false;
    return true;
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
    QCoreApplication::setApplicationName(QStringLiteral("zorvik-search"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Searches the Zorvik catalogue as the window's search does and prints the rows it would show,\n"
        "sorted by title, as UTF-8 tab-separated lines: title, issue, page or version, section.\n"
        "Exit status: 0 when rows were found, 1 when none were, 2 on a usage error or when no catalogue\n"
        "was found."));
    parser.addHelpOption();
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("The catalogue folder: the folder that holds Sekce.ini and the "
                       "record files. Without it the catalogue is looked up as "
                       "zorvik --help tells: ZORVIK_DATA, Data beside the program, "
                       "then the application data folders."),
        QStringLiteral("DIR"));
    const QCommandLineOption medium(QStringLiteral("medium"),
                                    QStringLiteral("The medium to search: casopis, cd or dvd."),
                                    QStringLiteral("MEDIUM"));
    const QCommandLineOption list(
        QStringLiteral("list"), QStringLiteral("List every record of the medium (as the text \"*\" does)."));
    const QCommandLineOption section(
        QStringLiteral("section"),
        QStringLiteral("Print the table of the medium's section N (its menu entry N) as the window shows it "
                       "when it is opened, sorted by its first column, in place of a search."),
        QStringLiteral("N"));
    parser.addOption(data);
    parser.addOption(medium);
    parser.addOption(list);
    parser.addOption(section);
    parser.addPositionalArgument(QStringLiteral("TEXT"),
                                 QStringLiteral("The text to look for (case-sensitive)."));

    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return Found;
    }

    Medium chosen = Medium::Casopis;
    if (!parser.isSet(medium) || !mediumOf(parser.value(medium), &chosen))
        return usageError(parser, QStringLiteral("--medium casopis|cd|dvd is needed."));
    const QStringList texts = parser.positionalArguments();
    QString text;
    qint64 sectionNumber = 0;
    if (parser.isSet(section)) {
        if (parser.isSet(list) || !texts.isEmpty() ||
            !Index::wholeNumber(parser.value(section), &sectionNumber) || sectionNumber < 1)
            return usageError(parser, QStringLiteral("--section N takes a section number from 1 on, without "
                                                     "TEXT or --list."));
    } else if (parser.isSet(list) && texts.isEmpty())
        text = QStringLiteral("*");
    else if (!parser.isSet(list) && texts.size() == 1 && !texts.front().isEmpty())
        text = texts.front();
    else
        return usageError(parser, QStringLiteral("Give one non-empty TEXT or --list."));

    // The catalogue is looked up as the window looks it up.
    const Location::Result catalogue = Location::find(parser.value(data));
    if (!catalogue.found()) {
        std::fputs(qPrintable(Location::notFoundMessage(catalogue)), stderr);
        return UsageError;
    }
    Location::use(catalogue.folder);

    if (sectionNumber > 0) {
        const opening::Rows opened =
            opening::read(opening::describe(Index::mediumSection(chosen), sectionNumber));
        printRows(*opened.rows);
        return opened.rows->rows() > 1 ? Found : NothingFound;
    }

    RowStore rows;
    rows.setCols(searchcore::ResultColumns);
    // A lone "*" lists the medium; where the listing begins no section, it
    // is searched for like any other text, as in the window.
    bool listed = false;
    if (text == QLatin1String("*")) {
        searchcore::ListingObserver quiet;
        listed = searchcore::listMedium(chosen, rows, quiet);
    }
    if (!listed) {
        const searchcore::Needle needle(text);
        searchcore::SearchObserver quiet;
        if (chosen == Medium::Casopis)
            searchcore::searchMagazine(needle, rows, quiet);
        else
            searchcore::searchDisc(chosen, needle, rows, quiet);
    }
    rows.reorder(rowsort::sortedOrder(rows, 0));
    printRows(rows);
    return rows.rows() > 1 ? Found : NothingFound;
}
