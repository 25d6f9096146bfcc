// The command-line search prints the rows that the window's results table
// shows after the same search, row for row and in the same order, and
// exits 0 when it found rows and 1 when it found none.
#include "searchwindow.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace searchtest;

namespace {

QString mediumName(Disc medium)
{
    switch (medium) {
    case Disc::CD:
        return QStringLiteral("cd");
    case Disc::DVD:
        return QStringLiteral("dvd");
    case Disc::Casopis:
        break;
    }
    return QStringLiteral("casopis");
}

} // namespace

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
};

void TestCommandLineSearch::sameRowsAsTheWindow_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("loose"); // the check box "přibližně", --loose

    QTest::newRow("magazine hits") << "search_magazine" << Disc::Casopis << "Mafia" << false;
    QTest::newRow("magazine no hit") << "search_magazine" << Disc::Casopis << "Quetzal" << false;
    QTest::newRow("magazine accents") << "search_magazine" << Disc::Casopis << "č" << false;
    QTest::newRow("cd recovery") << "search_disc" << Disc::CD << "/05" << false;
    QTest::newRow("dvd recovery") << "search_disc" << Disc::DVD << "/05" << false;
    QTest::newRow("magazine listing") << "search_listing" << Disc::Casopis << "*" << false;
    QTest::newRow("dvd listing") << "search_listing" << Disc::DVD << "*" << false;
    QTest::newRow("cd empty listing") << "search_listing" << Disc::CD << "*" << false;
    QTest::newRow("many rows") << "search_sizes" << Disc::Casopis << "a" << false;
    QTest::newRow("UTF-8 record file") << "utf8_records" << Disc::Casopis << "?" << false;
    QTest::newRow("UTF-8 record file listing") << "utf8_records" << Disc::Casopis << "*" << false;
    QTest::newRow("loose, diacritics") << "search_magazine" << Disc::Casopis << "zlutoucky" << true;
    QTest::newRow("loose, case") << "search_magazine" << Disc::Casopis << "DOOM" << true;
    QTest::newRow("loose, no hit") << "search_magazine" << Disc::Casopis << "Quetzal" << true;
    QTest::newRow("loose, cd recovery") << "search_disc" << Disc::CD << "ZETA" << true;
    QTest::newRow("loose, dvd recovery") << "search_disc" << Disc::DVD << "reportaz" << true;
    QTest::newRow("loose, listing") << "search_listing" << Disc::DVD << "*" << true;
    QTest::newRow("loose, many rows") << "search_sizes" << Disc::Casopis << "A" << true;
}

void TestCommandLineSearch::sameRowsAsTheWindow()
{
    QFETCH(QString, fixture);
    QFETCH(Disc, medium);
    QFETCH(QString, text);
    QFETCH(bool, loose);

    SearchWindow w(fixture);
    if (loose) {
        w.setLoose(true);
        if (QTest::currentTestFailed())
            return;
    }
    SEARCH(w, medium, text);
    QStringList shown;
    Grid *table = w.table();
    if (table->isVisible()) {
        for (int r = 1; r < table->Rows(); ++r) {
            QStringList cells;
            for (int col = 0; col < table->Cols(); ++col)
                cells << table->TextMatrix(r, col);
            shown << cells.join(QLatin1Char('\t'));
        }
    }

    QProcess cli;
    QStringList args{QStringLiteral("--data"), w.catalogue().path(QStringLiteral("Data")),
                     QStringLiteral("--medium"), mediumName(medium)};
    if (loose)
        args << QStringLiteral("--loose");
    args << (text == QLatin1String("*") ? QStringLiteral("--list") : text);
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), args);
    QVERIFY(cli.waitForFinished(60000));
    QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
    printed.removeLast(); // after the last line end
    QCOMPARE(printed, shown);
    QCOMPARE(cli.exitCode(), shown.isEmpty() ? 1 : 0);
}

void TestCommandLineSearch::sameSectionAsTheWindow_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<int>("entry");

    const QList<std::pair<QString, Disc>> catalogues{{"sections", Disc::Casopis},
                                                     {"sections", Disc::CD},
                                                     {"search_magazine", Disc::Casopis},
                                                     {"search_disc", Disc::DVD},
                                                     {"utf8_records", Disc::Casopis}};
    for (const auto &[fixture, medium] : catalogues) {
        for (int entry = 1; entry <= 7; ++entry)
            QTest::addRow("%s %s %d", qPrintable(fixture), qPrintable(mediumName(medium)), entry)
                << fixture << medium << entry;
    }
}

// The section table of each menu entry, opened in the window and printed
// by --section, row for row.
void TestCommandLineSearch::sameSectionAsTheWindow()
{
    QFETCH(QString, fixture);
    QFETCH(Disc, medium);
    QFETCH(int, entry);

    SearchWindow w(fixture);
    MenuControls &c = w.c();
    w.click(medium == Disc::Casopis ? c.lblCasopis : medium == Disc::CD ? c.lblCD : c.lblDVD);
    if (!c.lbl[entry]->isVisible() || c.lbl[entry]->text() == QLatin1String(" speciál"))
        QSKIP("no section behind this entry");
    w.click(c.lbl[entry]);
    QStringList shown;
    for (int r = 1; r < c.Seznam->Rows(); ++r) {
        QStringList cells;
        for (int col = 0; col < c.Seznam->Cols(); ++col)
            cells << c.Seznam->TextMatrix(r, col);
        shown << cells.join(QLatin1Char('\t'));
    }

    QProcess cli;
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM),
              {QStringLiteral("--data"), w.catalogue().path(QStringLiteral("Data")),
               QStringLiteral("--medium"), mediumName(medium), QStringLiteral("--section"),
               QString::number(entry)});
    QVERIFY(cli.waitForFinished(60000));
    QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
    printed.removeLast(); // after the last line end
    QCOMPARE(printed, shown);
    QCOMPARE(cli.exitCode(), shown.isEmpty() ? 1 : 0);
}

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
    QTest::newRow("qt's help") << QStringList{"--help-all"};
}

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
    QVERIFY(err.contains(
        "Usage: zorvik-search [--data DIR] --medium casopis|cd|dvd (TEXT | --list | --section N)"));
}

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
    const QString data = QStringLiteral(ZORVIK_FIXTURES) + "/search_listing/Data";
    auto listing = [&](const QString &medium) {
        QProcess cli;
        cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), {"--data", data, "--medium", medium, "--list"});
        cli.waitForFinished(60000);
        return QPair<int, QByteArray>(cli.exitCode(), cli.readAllStandardOutput());
    };
    const auto expected = listing(mediumName(medium));
    const auto shown = listing(name);
    QCOMPARE(shown, expected);
    QVERIFY(shown.first != 2);
}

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
    env.remove("ZORVIK_DATA");
    if (!environment.isEmpty())
        env.insert("ZORVIK_DATA", placed(environment));
    // The sample catalogue is where the system data folders are looked at.
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, scratch.filePath("system/zorvik/Data")));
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
    QVERIFY2(help.startsWith(
                 "Usage: zorvik-search [--data DIR] --medium casopis|cd|dvd (TEXT | --list | --section N)\n"),
             qPrintable(help));
    for (const char *option :
         {"--help", "--version", "--data <DIR>", "--medium <MEDIUM>", "--list", "-i, --loose"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // Only the program's own options: none of Qt's.
    QVERIFY(!help.contains("--help-all"));
}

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
    env.insert("XDG_DATA_DIRS", scratch.filePath("other") + ":" + scratch.filePath("system"));
    QProcess cli;
    cli.setProcessEnvironment(env);
    cli.start(program, {"--medium", "casopis", "Doom"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY(cli.readAllStandardOutput().startsWith("Doom\t2/05\t14\t"));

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

QTEST_MAIN(TestCommandLineSearch)
#include "test_command_line_search.moc"
