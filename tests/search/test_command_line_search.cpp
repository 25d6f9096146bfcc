// The command-line search prints the rows that the window's results table
// shows after the same search, row for row and in the same order, and
// exits 0 when it found rows and 1 when it found none; damage it meets, a
// catalogue it may not read and an output it cannot write are said on
// stderr, with exit status 2.
#include "searchwindow.h"

#include "catalogue/codepage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace searchtest;

namespace {

// Maps a Disc to the word that --medium takes, and also names the data rows. Casopis breaks out of
// the switch to the final return, so it yields "casopis" there.
QString mediumName(Disc medium)
{
    switch (medium) {
    case Disc::CD:
        return QStringLiteral("cd");
    case Disc::DVD:
        return QStringLiteral("dvd");
    case Disc::All:
        return QStringLiteral("all");
    case Disc::Casopis:
        break;
    }
    return QStringLiteral("casopis");
}

} // namespace

// Each private slot is a Qt Test function, and a slot ending in _data fills the rows that its
// namesake reads with QFETCH. Most tests start the zorvik-search program as a separate process
// through QProcess and judge it only by its stdout, stderr and exit status.
class TestCommandLineSearch : public QObject
{
    Q_OBJECT

private slots:
    void sameRowsAsTheWindow_data();
    void sameRowsAsTheWindow();
    void sameSectionAsTheWindow_data();
    void sameSectionAsTheWindow();
    void usageErrors_data();
    void usageErrors();
    void mediumNames_data();
    void mediumNames();
    void catalogueNamedButMissing_data();
    void catalogueNamedButMissing();
    void helpAndVersion();
    void looksUpTheWindowsCatalogue();
    void troubleIsSaid_data();
    void troubleIsSaid();
    void storedCatalogue_data();
    void storedCatalogue();
    void scriptOutput_data();
    void scriptOutput();
    void tsvIsTheDefault_data();
    void tsvIsTheDefault();
    void severalMedia();
    void wayForwardAfterAMiss_data();
    void wayForwardAfterAMiss();
};

// Each row gives a fixture catalogue, a medium, a search text, the loose flag and the damaged
// record files, relative to the Data folder and in the order stderr names them. A text of "*"
// stands for the window's listing and becomes --list for the program.
void TestCommandLineSearch::sameRowsAsTheWindow_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("loose");          // the check box "přibližně", --loose
    QTest::addColumn<QStringList>("damaged"); // the record files named on stderr, in the catalogue folder

    // In search_magazine the magazine has one section whose record file is missing and one that
    // names the Casopis folder itself. Hits and misses on that medium alike expect both to be
    // said.
    const QStringList magazineDamage{"Casopis/hardware.txt", "Casopis"};
    const QStringList none;
    QTest::newRow("magazine hits") << "search_magazine" << Disc::Casopis << "Mafia" << false
                                   << magazineDamage;
    QTest::newRow("magazine no hit") << "search_magazine" << Disc::Casopis << "Quetzal" << false
                                     << magazineDamage;
    QTest::newRow("magazine accents") << "search_magazine" << Disc::Casopis << "č" << false << magazineDamage;
    // The same text on CD and on DVD of search_disc, so each disc medium is compared on its own.
    QTest::newRow("cd recovery") << "search_disc" << Disc::CD << "/05" << false << none;
    QTest::newRow("dvd recovery") << "search_disc" << Disc::DVD << "/05" << false << none;
    QTest::newRow("magazine listing")
        << "search_listing" << Disc::Casopis << "*" << false << QStringList{"Casopis/chybi.txt"};
    QTest::newRow("dvd listing") << "search_listing" << Disc::DVD << "*" << false << none;
    QTest::newRow("cd empty listing") << "search_listing" << Disc::CD << "*" << false << none;
    QTest::newRow("many rows") << "search_sizes" << Disc::Casopis << "a" << false << none;
    // Record files with a byte order mark give a notice on stderr. checkOutcome drops that notice,
    // so these rows expect no damage.
    QTest::newRow("UTF-8 record file") << "utf8_records" << Disc::Casopis << "?" << false << none;
    QTest::newRow("UTF-8 record file listing") << "utf8_records" << Disc::Casopis << "*" << false << none;
    QTest::newRow("UTF-16 record files listing") << "utf16_records" << Disc::Casopis << "*" << false << none;
    QTest::newRow("UTF-16 record files, letters")
        << "utf16_records" << Disc::Casopis << "žluť" << false << none;
    QTest::newRow("UTF-16 record files, question mark")
        << "utf16_records" << Disc::Casopis << "?" << false << none;
    QTest::newRow("UTF-16 record files, loose") << "utf16_records" << Disc::Casopis << "A" << true << none;
    QTest::newRow("loose, diacritics")
        << "search_magazine" << Disc::Casopis << "zlutoucky" << true << magazineDamage;
    QTest::newRow("loose, case") << "search_magazine" << Disc::Casopis << "DOOM" << true << magazineDamage;
    QTest::newRow("loose, no hit") << "search_magazine" << Disc::Casopis << "Quetzal" << true
                                   << magazineDamage;
    QTest::newRow("loose, cd recovery") << "search_disc" << Disc::CD << "ZETA" << true << none;
    QTest::newRow("loose, dvd recovery") << "search_disc" << Disc::DVD << "reportaz" << true << none;
    QTest::newRow("loose, listing") << "search_listing" << Disc::DVD << "*" << true << none;
    // A loose search of upper-case "A" over search_sizes must still give the same many rows, in
    // the same order, as the window.
    QTest::newRow("loose, many rows") << "search_sizes" << Disc::Casopis << "A" << true << none;
    // Every medium at once: the window's check box "všechna média",
    // --medium all; the section cell names the medium.
    const QStringList listingDamage{"Casopis/chybi.txt"};
    // For Disc::All the window gets its all-media box ticked and the program gets --medium all.
    // The listing fixture's magazine still names its missing chybi.txt.
    QTest::newRow("every medium") << "search_listing" << Disc::All << "a" << false << listingDamage;
    QTest::newRow("every medium, loose") << "search_listing" << Disc::All << "MAFIA" << true << listingDamage;
    QTest::newRow("every medium, listing") << "search_listing" << Disc::All << "*" << false << listingDamage;
    QTest::newRow("every medium, many rows") << "search_sizes" << Disc::All << "a" << false << none;
    // In the sections fixture the DVD has a missing neni.txt and a section that names the DVD
    // folder. Both are said even though the search covers every medium.
    QTest::newRow("every medium, disc recovery")
        << "sections" << Disc::All << "Hra" << false << QStringList{"DVD/neni.txt", "DVD"};
}

namespace {

// The exit status and stderr that rows shown and damaged record files
// give: each damaged file is named on a line of its own, and the rows that
// could be read still print.
void checkOutcome(const QProcess &cli, const QString &err, const QStringList &shown,
                  const QStringList &damaged, const QString &data)
{
    // Pairs stderr line i with damaged[i], so the order of the expected names must match the order
    // in which the program reports them.
    QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A record file in UTF-8 or UTF-16 is read whole and named once: a
    // notice, not damage.
    lines.removeIf([](const QString &line) {
        return line.contains("begins with a UTF-8 byte order mark") ||
               line.contains("begins with a UTF-16 byte order mark");
    });
    // The counts must match, so any stderr line beyond the damage and the byte order mark notices
    // fails the row.
    QCOMPARE(lines.size(), damaged.size());
    for (int i = 0; i < damaged.size(); ++i) {
        // "-" stands for a " speciál" entry. Only the section number and the medium's bracketed
        // name may vary in the expected line.
        if (damaged[i] == "-") { // an entry such as " speciál"
            QVERIFY2(
                lines[i].contains(QRegularExpression("^zorvik-search: section \\d+ \\(speciál\\) of "
                                                     "\\[\\w+\\] names no record file: it has no table.$")),
                qPrintable(lines[i]));
            continue;
        }
        // Every other entry must name the full path under the catalogue's Data folder. The
        // system's error text after "cannot be read: " is left unchecked.
        const QString file = data + "/" + damaged[i];
        QVERIFY2(lines[i].startsWith("zorvik-search: section ") &&
                     lines[i].contains(": its record file " + file + " cannot be read: "),
                 qPrintable(lines[i]));
    }
    // Damage decides first: with a damaged file the status is 2 even when rows printed, as in
    // "magazine hits". Without damage it is 1 for no rows and 0 for rows.
    QCOMPARE(cli.exitCode(), !damaged.isEmpty() ? 2 : shown.isEmpty() ? 1 : 0);
}

} // namespace

// The search runs in the window first, and its visible table becomes the expected output. Then the
// program runs on the very same catalogue folder.
void TestCommandLineSearch::sameRowsAsTheWindow()
{
    QFETCH(QString, fixture);
    QFETCH(Disc, medium);
    QFETCH(QString, text);
    QFETCH(bool, loose);
    QFETCH(QStringList, damaged);

    SearchWindow w(fixture);
    // setLoose and setAllMedia may fail a check inside themselves. A failed check in a helper
    // returns only from that helper, so the test stops here itself.
    if (loose) {
        w.setLoose(true);
        if (QTest::currentTestFailed())
            return;
    }
    if (medium == Disc::All) {
        w.setAllMedia(true);
        if (QTest::currentTestFailed())
            return;
    }
    // With every medium the search starts from the magazine tab. The all-media box set above
    // widens it to the other media.
    SEARCH(w, medium == Disc::All ? Disc::Casopis : medium, text);
    QStringList shown;
    Grid *table = w.table();
    // A hidden table counts as no rows, so the program must then print nothing. Row 0 holds the
    // headers and is skipped, and the cells are joined by tabs as in the default TSV output.
    if (table->isVisible()) {
        for (int r = 1; r < table->Rows(); ++r) {
            QStringList cells;
            for (int col = 0; col < table->Cols(); ++col)
                cells << table->TextMatrix(r, col);
            shown << cells.join(QLatin1Char('\t'));
        }
    }

    QProcess cli;
    // --data points at the Data folder of the window's catalogue, so that both read the same
    // files.
    QStringList args{QStringLiteral("--data"), w.catalogue().path(QStringLiteral("Data")),
                     QStringLiteral("--medium"), mediumName(medium)};
    if (loose)
        args << QStringLiteral("--loose");
    // The listing text "*" becomes --list; any other text is passed as the search text.
    args << (text == QLatin1String("*") ? QStringLiteral("--list") : text);
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), args);
    QVERIFY(cli.waitForFinished(60000));
    QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The output ends with a line end, so split leaves one empty string last. Empty output splits
    // to [""], and removing that string leaves an empty list that matches an empty table.
    printed.removeLast(); // after the last line end
    QCOMPARE(printed, shown);
    checkOutcome(cli, QString::fromUtf8(cli.readAllStandardError()), shown, damaged,
                 w.catalogue().path(QStringLiteral("Data")));
}

// Builds rows for entries 1 to 7 of six catalogue and medium pairs. Entries the window does not
// show are skipped by the test itself.
void TestCommandLineSearch::sameSectionAsTheWindow_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("damaged");
    // The magazine's sections 4 and 5 of search_magazine name a missing
    // file and a folder; "-" stands for a " speciál" entry, which names no
    // record file and has no table of its own.
    auto damageOf = [](const QString &fixture, Disc medium, int entry) {
        // The key has the same form as the row name below, e.g. "search_magazine casopis 4", which
        // maps to the missing hardware.txt.
        const QString name = fixture + " " + mediumName(medium) + " " + QString::number(entry);
        if (name == "search_magazine casopis 4")
            return QStringList{"Casopis/hardware.txt"};
        if (name == "search_magazine casopis 5")
            return QStringList{"Casopis"};
        // These entries are " speciál", which names no record file, so their expected damage is
        // "-".
        const QStringList special{"sections casopis 7", "sections cd 3", "search_magazine casopis 2",
                                  "search_disc dvd 4"};
        return special.contains(name) ? QStringList{"-"} : QStringList();
    };

    const QList<std::pair<QString, Disc>> catalogues{
        {"sections", Disc::Casopis}, {"sections", Disc::CD},          {"search_magazine", Disc::Casopis},
        {"search_disc", Disc::DVD},  {"utf8_records", Disc::Casopis}, {"utf16_records", Disc::Casopis}};
    // Structured bindings unpack each pair, and addRow formats the row name from the same three
    // parts that damageOf keys on.
    for (const auto &[fixture, medium] : catalogues) {
        for (int entry = 1; entry <= 7; ++entry)
            QTest::addRow("%s %s %d", qPrintable(fixture), qPrintable(mediumName(medium)), entry)
                << fixture << medium << entry << damageOf(fixture, medium, entry);
    }
}

// The section table of each menu entry, opened in the window and printed
// by --section, row for row.
void TestCommandLineSearch::sameSectionAsTheWindow()
{
    QFETCH(QString, fixture);
    QFETCH(Disc, medium);
    QFETCH(int, entry);
    QFETCH(QStringList, damaged);

    // The medium's caption opens its menu and c.lbl[entry] opens the section. A hidden label means
    // the medium has fewer sections than entry.
    SearchWindow w(fixture);
    MenuControls &c = w.c();
    w.click(medium == Disc::Casopis ? c.lblCasopis : medium == Disc::CD ? c.lblCD : c.lblDVD);
    if (!c.lbl[entry]->isVisible() || c.lbl[entry]->text() == QLatin1String(" speciál"))
        QSKIP("no section behind this entry");
    w.click(c.lbl[entry]);
    QStringList shown;
    // Seznam is the section table; row 0 holds its headers and is left out, matching --section
    // without --header.
    for (int r = 1; r < c.Seznam->Rows(); ++r) {
        QStringList cells;
        for (int col = 0; col < c.Seznam->Cols(); ++col)
            cells << c.Seznam->TextMatrix(r, col);
        shown << cells.join(QLatin1Char('\t'));
    }

    QProcess cli;
    // --section takes the same 1-based number as the menu label index.
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM),
              {QStringLiteral("--data"), w.catalogue().path(QStringLiteral("Data")),
               QStringLiteral("--medium"), mediumName(medium), QStringLiteral("--section"),
               QString::number(entry)});
    QVERIFY(cli.waitForFinished(60000));
    QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
    printed.removeLast(); // after the last line end
    QCOMPARE(printed, shown);
    checkOutcome(cli, QString::fromUtf8(cli.readAllStandardError()), shown, damaged,
                 w.catalogue().path(QStringLiteral("Data")));
}

// Each argument list must be refused as a usage error. The cases include a missing or unknown
// medium, a missing or empty text, modes given together, an unknown or empty format, and --count
// beside output shaping.
void TestCommandLineSearch::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no medium") << QStringList{"Mafia"};
    QTest::newRow("unknown medium") << QStringList{"--medium", "kniha", "Mafia"};
    QTest::newRow("no text") << QStringList{"--medium", "cd"};
    QTest::newRow("empty text") << QStringList{"--medium", "cd", ""};
    QTest::newRow("text and list") << QStringList{"--medium", "cd", "--list", "Mafia"};
    QTest::newRow("unknown option") << QStringList{"--medium", "cd", "--fast", "Mafia"};
    QTest::newRow("section and text") << QStringList{"--medium", "cd", "--section", "1", "Mafia"};
    QTest::newRow("section zero") << QStringList{"--medium", "cd", "--section", "0"};
    // Qt's --help-all is not an option of this program, so it counts as unknown.
    QTest::newRow("qt's help") << QStringList{"--help-all"};
    QTest::newRow("unknown format") << QStringList{"--medium", "cd", "--format", "xml", "Mafia"};
    QTest::newRow("empty format") << QStringList{"--medium", "cd", "--format", "", "Mafia"};
    QTest::newRow("format with count")
        << QStringList{"--medium", "cd", "--format", "tsv", "--count", "Mafia"};
    QTest::newRow("header with count") << QStringList{"--medium", "cd", "--header", "--count", "--list"};
    QTest::newRow("sections and text") << QStringList{"--medium", "cd", "--sections", "Mafia"};
    QTest::newRow("sections and section") << QStringList{"--medium", "cd", "--sections", "--section", "1"};
    QTest::newRow("count of sections") << QStringList{"--medium", "cd", "--sections", "--count"};
    // No cell holds a tab or a line end: the record files part their
    // fields and records with them.
    QTest::newRow("a tab in the text") << QStringList{"--medium", "cd", "Doom\t1"};
    QTest::newRow("a line end in the text") << QStringList{"--medium", "cd", "Doom\n"};
    QTest::newRow("a carriage return in the text") << QStringList{"--medium", "cd", "--loose", "\rDoom"};
}

// A usage error gives exit status 2, writes nothing to stdout, and writes stderr that starts with
// the program's name and holds the full usage line.
void TestCommandLineSearch::usageErrors()
{
    QFETCH(QStringList, args);
    QProcess cli;
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), args);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 2);
    QVERIFY(cli.readAllStandardOutput().isEmpty());
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(err.startsWith("zorvik-search: "), qPrintable(err));
    QVERIFY(err.contains("Usage: zorvik-search [--data DIR] --medium casopis|cd|dvd|all (TEXT | --list | "
                         "--section N | --sections)"));
}

// Spellings in any letter case, including the Czech caption with its accents, each paired with the
// Disc whose lower-case name mediumName gives.
void TestCommandLineSearch::mediumNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Disc>("medium");
    QTest::newRow("cd") << "cd" << Disc::CD;
    QTest::newRow("CD") << "CD" << Disc::CD;
    QTest::newRow("Cd") << "Cd" << Disc::CD;
    QTest::newRow("DVD") << "DVD" << Disc::DVD;
    QTest::newRow("casopis") << "casopis" << Disc::Casopis;
    QTest::newRow("Casopis") << "Casopis" << Disc::Casopis;
    QTest::newRow("tab caption") << QString::fromUtf8("časopis") << Disc::Casopis;
    QTest::newRow("upper caption") << QString::fromUtf8("ČASOPIS") << Disc::Casopis;
}

void TestCommandLineSearch::mediumNames()
{
    // Every spelling of a medium lists what its lower-case name lists.
    QFETCH(QString, name);
    QFETCH(Disc, medium);
    // search_listing, so that each medium has a listing to compare.
    const QString data = QStringLiteral(ZORVIK_FIXTURES) + "/search_listing/Data";
    // Returns the exit status and stdout of a --list run together, so that the comparison covers
    // both.
    auto listing = [&](const QString &medium) {
        QProcess cli;
        cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), {"--data", data, "--medium", medium, "--list"});
        cli.waitForFinished(60000);
        return QPair<int, QByteArray>(cli.exitCode(), cli.readAllStandardOutput());
    };
    const auto expected = listing(mediumName(medium));
    const auto shown = listing(name);
    QCOMPARE(shown, expected);
    // Not a usage error (the magazine's listing names a missing file, which
    // also ends with 2): the rows are printed.
    QVERIFY(shown.first != 2 || !shown.second.isEmpty());
}

// The option and environment columns hold placeholders that the test replaces with paths in a
// fresh scratch folder. An empty value means no --data, or no ZORVIK_DATA. err is the exact
// stderr.
void TestCommandLineSearch::catalogueNamedButMissing_data()
{
    QTest::addColumn<QString>("option");      // --data, @EMPTY@ and @FILE@ placed in a scratch folder
    QTest::addColumn<QString>("environment"); // ZORVIK_DATA
    QTest::addColumn<QString>("err");
    QTest::newRow("missing") << "@SCRATCH@/none"
                             << ""
                             << "zorvik-search: @SCRATCH@/none (--data) does not exist.\n";
    QTest::newRow("a file") << "@FILE@"
                            << ""
                            << "zorvik-search: @FILE@ (--data) is not a folder.\n";
    QTest::newRow("empty")
        << "@EMPTY@"
        << ""
        << "zorvik-search: @EMPTY@ (--data) holds no Sekce.ini, so it is not a catalogue folder.\n";
    QTest::newRow("environment empty")
        << ""
        << "@EMPTY@"
        << "zorvik-search: @EMPTY@ (ZORVIK_DATA) holds no Sekce.ini, so it is not a catalogue folder.\n";
    // The sample catalogue in the system data folders is not taken instead.
    QTest::newRow("over a catalogue") << "@EMPTY@" << ZORVIK_SAMPLE_DATA
                                      << "zorvik-search: @EMPTY@ (--data) holds no Sekce.ini, so it is not a "
                                         "catalogue folder.\n";
}

void TestCommandLineSearch::catalogueNamedButMissing()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, err);
    // The scratch folder holds an empty folder "empty" and an empty file "file" for the
    // placeholders. QTemporaryDir removes it all when the test ends.
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath("empty");
    QFile file(scratch.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto placed = [&](QString text) {
        return text.replace("@EMPTY@", scratch.filePath("empty"))
            .replace("@FILE@", scratch.filePath("file"))
            .replace("@SCRATCH@", scratch.path());
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Drops any ZORVIK_DATA of the test runner, so that only the row's value is seen.
    env.remove("ZORVIK_DATA");
    if (!environment.isEmpty())
        env.insert("ZORVIK_DATA", placed(environment));
    // The sample catalogue is where the system data folders are looked at.
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, scratch.filePath("system/zorvik/Data")));
    // A catalogue is found through XDG_DATA_DIRS. If it were used in place of the bad folder, the
    // exit status and the empty stdout checked below would differ.
    env.insert("XDG_DATA_DIRS", scratch.filePath("system"));
    QProcess cli;
    cli.setProcessEnvironment(env);
    QStringList args{"--medium", "cd", "Doom"};
    if (!option.isEmpty())
        args << "--data" << placed(option);
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), args);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 2);
    QCOMPARE(cli.readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), placed(err));
}

// One QProcess runs twice, and the second start follows the first run's end. --version prints
// exactly the name, the version and a line end.
void TestCommandLineSearch::helpAndVersion()
{
    QProcess cli;
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), {"--version"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(cli.readAllStandardOutput(), QByteArray("zorvik-search " ZORVIK_VERSION "\n"));

    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), {"--help"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    const QString help = QString::fromUtf8(cli.readAllStandardOutput());
    QVERIFY2(help.startsWith("Usage: zorvik-search [--data DIR] --medium casopis|cd|dvd|all (TEXT | --list | "
                             "--section N | --sections)\n"),
             qPrintable(help));
    // Each option must appear in the help with its value name. The loose option also shows its
    // short form -i.
    for (const char *option : {"--help", "--version", "--data <DIR>", "--medium <MEDIUM>", "--list",
                               "-i, --loose", "--sections", "--format <FORMAT>", "--header", "--count"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // Only the program's own options: none of Qt's.
    QVERIFY(!help.contains("--help-all"));
}

// The copied program has no Data folder beside it, and HOME and the XDG folders point into the
// scratch folder, so the user's own catalogues cannot be found.
void TestCommandLineSearch::looksUpTheWindowsCatalogue()
{
    // Installed, the catalogue lies in zorvik/Data of a system data folder,
    // the window's application folder, whatever this program is called.
    QTemporaryDir scratch;
    // A copy of the program, so that no Data lies beside it.
    const QString program = scratch.filePath("bin/zorvik-search");
    QDir().mkpath(scratch.filePath("bin"));
    QVERIFY(QFile::copy(QStringLiteral(ZORVIK_SEARCH_PROGRAM), program));
    QVERIFY(testsupport::copyTree(QStringLiteral(ZORVIK_FIXTURES) + "/search_magazine/Data",
                                  scratch.filePath("system/zorvik/Data")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ZORVIK_DATA");
    env.insert("HOME", scratch.path());
    env.insert("XDG_DATA_HOME", scratch.filePath("home"));
    // Two system data folders; only the second holds zorvik/Data, so the program must try past the
    // first.
    env.insert("XDG_DATA_DIRS", scratch.filePath("other") + ":" + scratch.filePath("system"));
    env.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    QProcess cli;
    cli.setProcessEnvironment(env);
    cli.start(program, {"--medium", "casopis", "Doom"});
    QVERIFY(cli.waitForFinished(60000));
    // The fixture names a missing record file and a folder: said, and the
    // rows read are printed.
    QCOMPARE(cli.exitCode(), 2);
    // The first row of a Doom search in search_magazine: title, issue 2/05, page 14, then the
    // section.
    QVERIFY(cli.readAllStandardOutput().startsWith("Doom\t2/05\t14\t"));
    QVERIFY(cli.readAllStandardError().contains("/system/zorvik/Data/Casopis/hardware.txt cannot be read"));

    // Nowhere: every folder tried is named, by this program's name.
    env.insert("XDG_DATA_DIRS", scratch.filePath("other"));
    cli.setProcessEnvironment(env);
    cli.start(program, {"--medium", "casopis", "Doom"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 2);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(err.startsWith("zorvik-search: no catalogue found (no Sekce.ini) in any of these folders:\n"),
             qPrintable(err));
    QVERIFY2(err.contains("\n  " + scratch.filePath("bin/Data") + "\n  " +
                          scratch.filePath("home/zorvik/Data") + "\n  " +
                          scratch.filePath("other/zorvik/Data") + "\n"),
             qPrintable(err));
}

namespace {

// Runs zorvik-search with args on a copy of the sample catalogue in a
// scratch folder that every user may read. As root, whom permission bits
// do not stop, the program runs as the user nobody, so that a folder or file
// made unreadable stops it as it stops a user.
struct Scratch
{
    // The scratch tree. The catalogue lies in katalog/Data and home is used as HOME, both under
    // the one temporary folder that is removed with it.
    QTemporaryDir dir;
    QString data() const { return dir.filePath("katalog/Data"); }
    QString home() const { return dir.filePath("home"); }
};

// Declared ahead because startSearch uses it before its definition.
void makeReadableByAll(const QString &path);

// Points HOME and every XDG folder into the scratch folder and drops ZORVIK_DATA, so no real
// settings or catalogues take part. LC_ALL=C.UTF-8 makes the system error texts match the expected
// English wording. The returned pointer is cli itself.
QProcess *startSearch(QProcess &cli, const Scratch &scratch, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ZORVIK_DATA");
    env.insert("HOME", scratch.home());
    env.insert("XDG_CONFIG_HOME", scratch.dir.filePath("config"));
    env.insert("XDG_DATA_HOME", scratch.dir.filePath("share"));
    env.insert("XDG_DATA_DIRS", scratch.dir.filePath("system"));
    env.insert("LC_ALL", "C.UTF-8");
    // A user other than root is stopped by permission bits, so the program runs directly.
    if (::geteuid() != 0) {
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), args);
        return &cli;
    }
    // The user nobody may not reach the build folder (a clone in a private
    // folder): the program and the files its sanitizer options name are
    // copied into the scratch folder, which every user may read.
    const QString program = scratch.dir.filePath("bin/zorvik-search");
    // The program is copied once per scratch folder, and later calls reuse the copy.
    if (!QFileInfo::exists(program)) {
        QDir().mkpath(scratch.dir.filePath("bin"));
        QFile::copy(QStringLiteral(ZORVIK_SEARCH_PROGRAM), program);
    }
    // A sanitizer variable may name a suppressions file in the build folder that nobody cannot
    // read. Each suppressions= path is copied into bin and rewritten, e.g. "suppressions=/b/t.supp
    // halt_on_error=1" becomes "suppressions=<scratch>/bin/TSAN_OPTIONS.supp halt_on_error=1".
    // Only variables already set are written back.
    for (const char *name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        QStringList options = env.value(name).split(' ', Qt::SkipEmptyParts);
        const QString key = QStringLiteral("suppressions=");
        for (QString &option : options) {
            if (!option.startsWith(key))
                continue;
            const QString copy = scratch.dir.filePath(QString("bin/%1.supp").arg(name));
            if (!QFileInfo::exists(copy))
                QFile::copy(option.mid(key.size()), copy);
            option = key + copy;
        }
        if (env.contains(name))
            env.insert(name, options.join(' '));
    }
    // Lets the user nobody read the copied program and the suppression files, and pass through the
    // bin folder.
    makeReadableByAll(scratch.dir.filePath("bin"));
    cli.setProcessEnvironment(env);
    // setpriv sets the real and effective user and group to nobody and nogroup and clears the
    // supplementary groups, then runs the copied program with args.
    cli.start("setpriv", QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program} + args);
    return &cli;
}

// Adds read for group and others to every entry, keeping the existing bits, and adds search
// (execute) for folders only, then recurses into each folder, hidden entries included. The result
// of setPermissions is not checked.
void makeReadableByAll(const QString &path)
{
    QFile::setPermissions(
        path, QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup |
                  (QFileInfo(path).isDir() ? QFile::ExeOther | QFile::ExeGroup : QFileDevice::Permissions()));
    if (QFileInfo(path).isDir()) {
        for (const QString &name :
             QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            makeReadableByAll(path + "/" + name);
    }
}

} // namespace

// Each row damages a fresh copy of the sample, runs the program, and expects exit status 2 with
// exactly err on stderr.
void TestCommandLineSearch::troubleIsSaid_data()
{
    // What is done to the copy of the sample catalogue before the run:
    //   remove FILE, lock FILE (mode 0), drop-dvd (the index without [DVD]).
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("args"); // @DATA@ is the catalogue folder
    QTest::addColumn<QString>("output");   // where stdout goes: "" a pipe, or a file such as /dev/full
    QTest::addColumn<QString>("err");      // stderr exactly, @DATA@ placed
    QTest::addColumn<bool>("rows");        // rows were printed (to a pipe)

    // The line for section 1 (Dema) of [CD]. The system's error text and a full stop follow it.
    const QString cd =
        "zorvik-search: section 1 (Dema) of [CD]: its record file @DATA@/CD/dema.txt cannot be read: ";
    QTest::newRow("record file removed, search")
        << "remove CD/dema.txt" << QStringList{"--data", "@DATA@", "--medium", "cd", "Doom"} << ""
        << cd + "No such file or directory.\n"
        << true;
    QTest::newRow("record file removed, listing")
        << "remove CD/dema.txt" << QStringList{"--data", "@DATA@", "--medium", "cd", "--list"} << ""
        << cd + "No such file or directory.\n"
        << true;
    // With --section the removed file is the whole table, so no rows print, unlike the search and
    // the listing, which still print the other sections.
    QTest::newRow("record file removed, section")
        << "remove CD/dema.txt" << QStringList{"--data", "@DATA@", "--medium", "cd", "--section", "1"} << ""
        << cd + "No such file or directory.\n"
        << false;
    QTest::newRow("record file unreadable")
        << "lock CD/dema.txt" << QStringList{"--data", "@DATA@", "--medium", "cd", "--list"} << ""
        << cd + "Permission denied.\n"
        << true;
    QTest::newRow("medium not in the index")
        << "drop-dvd" << QStringList{"--data", "@DATA@", "--medium", "dvd", "--list"} << ""
        << "zorvik-search: @DATA@/Sekce.ini has no section [DVD]: the catalogue lists nothing for this "
           "medium.\n"
        << false;
    // The sample's [CD] has 8 sections, as the message states.
    QTest::newRow("section beyond the medium's")
        << "" << QStringList{"--data", "@DATA@", "--medium", "cd", "--section", "99"} << ""
        << "zorvik-search: [CD] has 8 sections: there is no section 99.\n"
        << false;
    QTest::newRow("index unreadable")
        << "lock Sekce.ini" << QStringList{"--data", "@DATA@", "--medium", "cd", "Doom"} << ""
        << "zorvik-search: @DATA@/Sekce.ini cannot be read: Permission denied.\n"
        << false;
    // "lock ." takes every permission from the Data folder itself, and "lock .." takes them from
    // katalog above it, which gives two different messages.
    QTest::newRow("folder cannot be entered")
        << "lock ." << QStringList{"--data", "@DATA@", "--medium", "cd", "Doom"} << ""
        << "zorvik-search: @DATA@ (--data) cannot be entered (permission denied).\n"
        << false;
    QTest::newRow("folder cannot be reached")
        << "lock .." << QStringList{"--data", "@DATA@", "--medium", "cd", "Doom"} << ""
        << "zorvik-search: @DATA@ (--data) cannot be reached (permission denied).\n"
        << false;
    // /dev/full fails every write with "No space left on device". stdout goes to that file, so
    // nothing reaches the pipe and rows is false.
    QTest::newRow("output full")
        << "" << QStringList{"--data", "@DATA@", "--medium", "cd", "--list"} << "/dev/full"
        << "zorvik-search: cannot write the rows to the output: No space left on device.\n"
        << false;
    QTest::newRow("help to a full output")
        << "" << QStringList{"--help"} << "/dev/full"
        << "zorvik-search: cannot write to the output: No space left on device.\n"
        << false;
    // Texts that are no UTF-8, as a shell passes them on (printf escapes),
    // the last three cut inside a sequence.
    const QList<std::pair<QString, QString>> notUtf8{{"Dom\\236", "Dom\uFFFD"},
                                                     {"\\355", "\uFFFD"},
                                                     {"ab\\342\\202", "ab\uFFFD\uFFFD"},
                                                     {"Caf\\351", "Caf\uFFFD"}};
    for (const auto &[bytes, shown] : notUtf8)
        QTest::addRow("search text not UTF-8: %s", qPrintable(bytes))
            << "" << QStringList{"--data", "@DATA@", "--medium", "cd", "@PRINTF:" + bytes} << ""
            << "zorvik-search: the argument '" + shown +
                   "' is not valid text in the locale's encoding (UTF-8).\n"
            << false;
}

// Copies the sample, makes it readable by all, applies the row's damage, runs the program, then
// checks stderr, exit status 2 and whether stdout got rows.
void TestCommandLineSearch::troubleIsSaid()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(QString, err);
    QFETCH(bool, rows);
    Scratch scratch;
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, scratch.data()));
    // Everything is made readable before the damage, so only the damage can stop the program, even
    // when it runs as nobody.
    makeReadableByAll(scratch.dir.path());
    const QString data = scratch.data();
    // "remove " is seven characters long; the rest is the path under Data.
    if (damage.startsWith("remove "))
        QVERIFY(QFile::remove(data + "/" + damage.mid(7)));
    QString locked;
    if (damage.startsWith("lock ")) {
        // cleanPath folds "." and "..", so "lock .." locks the katalog folder.
        locked = QDir::cleanPath(data + "/" + damage.mid(5));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    }
    if (damage == "drop-dvd") {
        QFile index(data + "/Sekce.ini");
        QVERIFY(index.open(QIODevice::ReadOnly));
        QByteArray bytes = index.readAll();
        index.close();
        // at must be above 0, so [DVD] is found and is not the very first byte.
        const qsizetype at = bytes.indexOf("[DVD]");
        QVERIFY(at > 0);
        const qsizetype next = bytes.indexOf("\n[", at);
        // Cuts from "[DVD]" up to and including the line end before the next "[" header, so that
        // header takes its place. With no later header the rest of the file goes.
        bytes.remove(at, next < 0 ? bytes.size() - at : next + 1 - at);
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        index.write(bytes);
        index.close();
    }
    QStringList placed;
    for (const QString &arg : args)
        placed << QString(arg).replace("@DATA@", data);

    QProcess cli;
    if (!output.isEmpty())
        cli.setStandardOutputFile(output);
    // The argument is built by the shell: $0 is the program, "$@" the other arguments, and
    // $(printf ...) the raw bytes as the last argument. This path skips startSearch, so it runs as
    // the current user.
    if (placed.last().startsWith("@PRINTF:")) {
        // Bytes that are no UTF-8 text, passed on by a shell.
        const QString bytes = placed.takeLast().mid(8);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", scratch.dir.filePath("config"));
        env.insert("LC_ALL", "C.UTF-8");
        cli.setProcessEnvironment(env);
        cli.start("sh", QStringList{"-c", "exec \"$0\" \"$@\" \"$(printf '" + bytes + "')\"",
                                    ZORVIK_SEARCH_PROGRAM} +
                            placed);
    } else {
        startSearch(cli, scratch, placed);
    }
    QVERIFY(cli.waitForFinished(60000));
    // Gives the owner back read, write and search, so that the scratch tree can be listed and
    // removed afterwards.
    if (!locked.isEmpty())
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QString(err).replace("@DATA@", data));
    QCOMPARE(cli.exitCode(), 2);
    const QByteArray out = cli.readAllStandardOutput();
    // rows is true exactly when some bytes reached the stdout pipe.
    QCOMPARE(!out.isEmpty(), rows);
}

// Each row writes the settings file that the window keeps, with the folder chosen last, in a given
// form. It expects the exit status and the exact stderr after a search for a record that only the
// stored catalogue holds.
void TestCommandLineSearch::storedCatalogue_data()
{
    // The folder chosen last in the window, kept in the user's settings.
    QTest::addColumn<QString>("stored"); // @DATA@: the catalogue, @GONE@: a folder without Sekce.ini
    // The settings file: "file", "fifo" (a named pipe in its place), "huge"
    // (a value of a megabyte after the folder), "damaged" (no settings' form).
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("used") << "@DATA@"
                          << "file" << 0 << "";
    // Not reachable now (a share not mounted yet): said, and kept.
    QTest::newRow("no catalogue there now")
        << "@GONE@"
        << "file" << 2
        << "zorvik-search: @GONE@ (the catalogue folder chosen last in the window) is not reachable now: it "
           "holds no Sekce.ini, so it is not a catalogue folder. It stays kept until another catalogue "
           "folder "
           "is chosen.\n";
    // A settings file passed over: named, and the catalogue looked up
    // without it (the sample, which lacks the record).
    QTest::newRow("named pipe")
        << "@DATA@"
        << "fifo" << 1
        << "zorvik-search: the settings file @CONF@ is not a regular file: it is passed "
           "over.\n";
    QTest::newRow("huge")
        << "@DATA@"
        << "huge" << 1
        << "zorvik-search: the settings file @CONF@ is larger than 64 KiB: it is passed over.\n";
    QTest::newRow("damaged")
        << "@DATA@"
        << "damaged" << 1
        << "zorvik-search: the settings file @CONF@ is damaged: it is not in the settings' "
           "form: it is passed over.\n";
}

void TestCommandLineSearch::storedCatalogue()
{
    QFETCH(QString, stored);
    QFETCH(QString, form);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    Scratch scratch;
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, scratch.data()));
    // The sample in a system data folder is not taken in the stored one's place.
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, scratch.dir.filePath("system/zorvik/Data")));
    QVERIFY(QDir().mkpath(scratch.dir.filePath("gone")));
    const QString conf = scratch.dir.filePath("config/zorvik/zorvik.conf");
    auto placed = [&](QString text) {
        return text.replace("@DATA@", scratch.data())
            .replace("@GONE@", scratch.dir.filePath("gone"))
            .replace("@CONF@", conf);
    };
    QVERIFY(QDir().mkpath(scratch.dir.filePath("config/zorvik")));
    // The settings' INI form: group [catalogue], key folder. The form "file" writes exactly these
    // bytes, and they are compared again after the run.
    const QByteArray kept = "[catalogue]\nfolder=" + placed(stored).toUtf8() + "\n";
    if (form == "fifo") {
        // A named pipe in place of the file: opening it to read would wait for a writer, so it has
        // to be passed over.
        QVERIFY(::mkfifo(QFile::encodeName(conf).constData(), 0644) == 0);
    } else {
        QFile settings(conf);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // "damaged" leaves out the bracket that closes the group header.
        settings.write(form == "damaged" ? "[catalogue\nfolder=" + placed(stored).toUtf8() + "\n" : kept);
        if (form == "huge")
            settings.write("[other]\nvalue=" + QByteArray(1 << 20, 'x') + "\n");
        settings.close();
    }
    // Only the stored catalogue has this record.
    QFile records(scratch.data() + "/CD/dema.txt");
    QVERIFY(records.open(QIODevice::Append));
    records.write("Jen v ulozenem katalogu\t9/99\t1.0\r\n");
    records.close();
    makeReadableByAll(scratch.dir.path());

    QProcess cli;
    startSearch(cli, scratch, {"--medium", "cd", "Jen v ulozenem"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), placed(err));
    QCOMPARE(cli.exitCode(), exitCode);
    if (exitCode == 0)
        QVERIFY(cli.readAllStandardOutput().startsWith("Jen v ulozenem katalogu\t9/99\t1.0\t"));
    // The settings file is only read.
    if (form == "file") {
        QFile settings(conf);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), kept);
    }
}

namespace {

// A catalogue whose titles need quoting in CSV and escaping in JSON.
void writeQuotedCatalogue(const testsupport::Catalogue &catalogue)
{
    catalogue.write("Data/Sekce.ini",
                    cp1250::encode(QStringLiteral("[Casopis]\r\nPocet sekci=2\r\n"
                                                  "Sekce1=Recenze\r\n"
                                                  "Cesta1=\\Data\\Casopis\\recenze.txt\r\n"
                                                  "Sloupcu1=3\r\nSloupec1_0=Název hry:\r\n"
                                                  "Sloupec1_1=Číslo ZK:\r\nSloupec1_2=Strana:\r\n"
                                                  "Polozek1=3\r\nSekce2= speciál\r\n"
                                                  "[CD]\r\nPocet sekci=1\r\nSekce1=Dema\r\n"
                                                  "Cesta1=\\Data\\CD\\dema.txt\r\nPolozek1=1\r\n")));
    catalogue.write("Data/Casopis/recenze.txt",
                    cp1250::encode(QStringLiteral("Zpět\\vpřed\t1/2003\t7\r\nKronika, díl 1\t9/2002\t12\r\n"
                                                  "Řekl \"ano\"\t10/2002\t3\r\n")));
    catalogue.write("Data/CD/dema.txt", "Doom\t1/05\t1.0\r\n");
}

} // namespace

// Exact outputs on writeQuotedCatalogue. The listing prints rows in title order, not file order:
// the file has "Zpět\vpřed" first, the output has it last, after Kronika and Řekl.
void TestCommandLineSearch::scriptOutput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("exitCode");
    const QStringList list{"--medium", "casopis", "--list"};
    QTest::newRow("tsv with a header") << list + QStringList{"--header"}
                                       << "title\tissue\tpage\tsection\nKronika, díl "
                                          "1\t9/2002\t12\tRecenze\nŘekl \"ano\"\t10/2002\t3\tRecenze\n"
                                          "Zpět\\vpřed\t1/2003\t7\tRecenze\n"
                                       << 0;
    // CSV ends lines with CR LF, quotes a field that holds a comma or quotes, and doubles the
    // quotes inside. The backslash is left as it is.
    QTest::newRow("csv with a header")
        << list + QStringList{"--format", "csv", "--header"}
        << "title,issue,page,section\r\n\"Kronika, díl 1\",9/2002,12,Recenze\r\n"
           "\"Řekl \"\"ano\"\"\",10/2002,3,Recenze\r\nZpět\\vpřed,1/2003,7,Recenze\r\n"
        << 0;
    // One JSON object per line, with quote and backslash escaped. The format name is matched in
    // any case, and magazine rows name their third cell "page".
    QTest::newRow("json, format in capitals")
        << list + QStringList{"--format", "JSON"}
        << "{\"title\":\"Kronika, díl 1\",\"issue\":\"9/2002\",\"page\":\"12\",\"section\":\"Recenze\"}\n"
           "{\"title\":\"Řekl \\\"ano\\\"\",\"issue\":\"10/2002\",\"page\":\"3\",\"section\":\"Recenze\"}\n"
           "{\"title\":\"Zpět\\\\vpřed\",\"issue\":\"1/2003\",\"page\":\"7\",\"section\":\"Recenze\"}\n"
        << 0;
    // A CD row names its third cell "version", and the same row is expected with --header, since
    // the members are always named.
    QTest::newRow("json with a header: the objects name their members")
        << QStringList{"--medium", "cd", "--format", "json", "--header", "Doom"}
        << "{\"title\":\"Doom\",\"issue\":\"1/05\",\"version\":\"1.0\",\"section\":\"Dema\"}\n"
        << 0;
    QTest::newRow("count") << list + QStringList{"--count"} << "3\n" << 0;
    QTest::newRow("count of a search")
        << QStringList{"--medium", "casopis", "--count", "--loose", "rekl"} << "1\n"
        << 0;
    // With --count, no rows still prints "0" and gives exit status 1.
    QTest::newRow("count of nothing") << QStringList{"--medium", "casopis", "--count", "Quetzal"} << "0\n"
                                      << 1;
    // Sections print number, name and row count. The speciál entry loses its leading space and its
    // count stays empty.
    QTest::newRow("sections") << QStringList{"--medium", "casopis", "--sections"}
                              << "1\tRecenze\t3\n2\tspeciál\t\n"
                              << 0;
    QTest::newRow("sections, csv with a header")
        << QStringList{"--medium", "cd", "--sections", "--format", "csv", "--header"}
        << "number,name,count\r\n1,Dema,1\r\n"
        << 0;
    // The header line takes the Sloupec captions without their closing colons.
    QTest::newRow("section table with its headers")
        << QStringList{"--medium", "casopis", "--section", "1", "--header"}
        << "Název hry\tČíslo ZK\tStrana\nKronika, díl 1\t9/2002\t12\nŘekl \"ano\"\t10/2002\t3\n"
           "Zpět\\vpřed\t1/2003\t7\n"
        << 0;
    QTest::newRow("section table in json")
        << QStringList{"--medium", "cd", "--section", "1", "--format", "json"}
        << "{\"column1\":\"Doom\",\"column2\":\"1/05\"}\n"
        << 0;
}

// The output for scripts: a header line, CSV quoting (a comma, quotes),
// JSON escaping, the count and the sections, exactly.
void TestCommandLineSearch::scriptOutput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(int, exitCode);
    testsupport::Catalogue catalogue;
    writeQuotedCatalogue(catalogue);
    QProcess cli;
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), QStringList{"--data", catalogue.path("Data")} + args);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), out);
    QCOMPARE(cli.exitCode(), exitCode);
}

// Searches, a listing, a loose search with -i and a section table, each on a fixture that gives
// rows.
void TestCommandLineSearch::tsvIsTheDefault_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("magazine search") << "search_magazine" << QStringList{"--medium", "casopis", "o"};
    QTest::newRow("magazine listing") << "search_listing" << QStringList{"--medium", "casopis", "--list"};
    QTest::newRow("disc recovery") << "search_disc" << QStringList{"--medium", "cd", "/05"};
    QTest::newRow("UTF-8 records, loose") << "utf8_records" << QStringList{"--medium", "casopis", "-i", "a"};
    QTest::newRow("section table") << "sections" << QStringList{"--medium", "cd", "--section", "1"};
}

// --format tsv is the output without the option, byte for byte, and its
// header is one line before the same bytes.
void TestCommandLineSearch::tsvIsTheDefault()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, args);
    const QString data = QStringLiteral(ZORVIK_FIXTURES) + "/" + fixture + "/Data";
    auto run = [&](const QStringList &more) {
        QProcess cli;
        cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), QStringList{"--data", data} + args + more);
        cli.waitForFinished(60000);
        return std::make_pair(cli.exitCode(), cli.readAllStandardOutput());
    };
    const auto plain = run({});
    QVERIFY(!plain.second.isEmpty());
    QCOMPARE(run({"--format", "tsv"}), plain);
    const auto headed = run({"--header"});
    QCOMPARE(headed.first, plain.first);
    // Just past the first line end. indexOf gives -1 with no line end, which makes this 0 and
    // fails the check below.
    const qsizetype firstLine = headed.second.indexOf('\n') + 1;
    QVERIFY(firstLine > 0);
    QCOMPARE(headed.second.mid(firstLine), plain.second);
    // The header must have as many tab-separated fields as the first data row.
    QCOMPARE(headed.second.left(firstLine).count('\t') + 1,
             plain.second.left(plain.second.indexOf('\n')).count('\t') + 1);
}

namespace {

// zorvik-search on a copy of the sample catalogue: its exit status, stdout
// and stderr.
struct Run
{
    int status = -1;
    QStringList out;
    QStringList err;
};

// Runs the program with --data on the copied sample's Data folder, followed by args.
Run runOnSample(const testsupport::Catalogue &sample, const QStringList &args)
{
    QProcess cli;
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM),
              QStringList{QStringLiteral("--data"), sample.path(QStringLiteral("Data"))} + args);
    Run run;
    if (!cli.waitForFinished(60000))
        return run;
    run.status = cli.exitCode();
    run.out = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(cli.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

} // namespace

// --medium given several times searches those media together: the rows of
// --medium all without the other media's, in the same order; each medium
// once, in any order.
void TestCommandLineSearch::severalMedia()
{
    testsupport::Catalogue sample;
    QVERIFY(testsupport::copyTree(QStringLiteral(ZORVIK_SAMPLE_DATA), sample.path(QStringLiteral("Data"))));
    const Run all = runOnSample(sample, {"--medium", "all", "Mafia"});
    QCOMPARE(all.status, 0);
    QStringList discs;
    for (const QString &row : all.out) {
        // section(tab, 3) yields the fourth cell, the section, which for a magazine row starts
        // with "časopis > ".
        if (!row.section(QLatin1Char('\t'), 3).startsWith(QString::fromUtf8("časopis > ")))
            discs << row;
    }
    // The sample must have Mafia rows both on the magazine and on a disc, or the filter proves
    // nothing.
    QVERIFY(!discs.isEmpty() && discs.size() < all.out.size());
    // DVD and dvd name one medium, so the duplicate adds nothing. The rows must be those of
    // --medium all without the magazine's, in the same order.
    const Run two = runOnSample(sample, {"--medium", "DVD", "--medium", "cd", "--medium", "dvd", "Mafia"});
    QCOMPARE(two.status, 0);
    QCOMPARE(two.out, discs);
    QVERIFY(two.err.isEmpty());
    // Every medium named is every medium.
    QCOMPARE(runOnSample(sample, {"--medium", "cd", "--medium", "casopis", "--medium", "dvd", "Mafia"}).out,
             all.out);
    // In JSON each row names its medium apart from its section, and a page or
    // a version as its medium has it.
    const Run json = runOnSample(sample, {"--medium", "all", "--format", "json", "Mafia"});
    QCOMPARE(json.status, 0);
    QCOMPARE(json.out.size(), all.out.size());
    // Each JSON line matches the TSV row at the same index. The "medium" member joined by " > " to
    // "section" gives the TSV section cell, and the third cell is "page" for the magazine and
    // "version" otherwise.
    for (int i = 0; i < json.out.size(); ++i) {
        const QJsonObject row = QJsonDocument::fromJson(json.out[i].toUtf8()).object();
        const QStringList cells = all.out[i].split(QLatin1Char('\t'));
        const QString medium = row.value("medium").toString();
        QCOMPARE(row.value("title").toString(), cells[0]);
        QCOMPARE(row.value(medium == QString::fromUtf8("časopis") ? "page" : "version").toString(), cells[2]);
        QCOMPARE(medium + " > " + row.value("section").toString(), cells[3]);
    }
    // A listing too.
    const Run listing = runOnSample(sample, {"--medium", "all", "--list"});
    QCOMPARE(listing.status, 0);
    // The listing covers every row, so it must exceed the Mafia search.
    QVERIFY(listing.out.size() > all.out.size());
}

// The expected stderr lines are prefixes, so a suggestion list may go on past "Mafia, ". An empty
// list means a miss is said by the exit status alone.
void TestCommandLineSearch::wayForwardAfterAMiss_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("said"); // on stderr, line by line

    QTest::newRow("the loose search finds")
        << QStringList{"--medium", "casopis", "doom"}
        << QStringList{"zorvik-search: nothing found; --loose finds 4 rows."};
    QTest::newRow("other media have rows")
        << QStringList{"--medium", "casopis", "Lost Heaven"}
        << QStringList{
               "zorvik-search: nothing found here; --medium cd finds 1 row, --medium dvd finds 1 row."};
    QTest::newRow("a misspelt title") << QStringList{"--medium", "all", "--loose", "mafa"}
                                      << QStringList{"zorvik-search: nothing found; did you mean: Mafia, "};
    QTest::newRow("nothing close") << QStringList{"--medium", "cd", "qqqqqqqq"} << QStringList{};
    // "mfa" has three letters, and no titles are offered for it.
    QTest::newRow("under four letters") << QStringList{"--medium", "cd", "mfa"} << QStringList{};
}

// After a miss stdout stays empty, the exit status is 1, and stderr says
// what would find something.
void TestCommandLineSearch::wayForwardAfterAMiss()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, said);
    testsupport::Catalogue sample;
    QVERIFY(testsupport::copyTree(QStringLiteral(ZORVIK_SAMPLE_DATA), sample.path(QStringLiteral("Data"))));
    const Run run = runOnSample(sample, args << QStringLiteral("--suggest"));
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.size(), said.size());
    for (qsizetype i = 0; i < said.size(); ++i)
        QVERIFY2(run.err[i].startsWith(said[i]), qPrintable(run.err[i]));
}

// QTEST_MAIN builds the application and runs each test slot with its data rows. The moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestCommandLineSearch)
#include "test_command_line_search.moc"
