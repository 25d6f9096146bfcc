// The command line and the catalogue look-up: the options in the program
// itself (a separate process, as a person starts it), the order of the
// places tried, and the window reading a catalogue chosen by --data.
#include "app/Menu.h"
#include "app/commandline.h"
#include "controls/controls.h"
#include "controls/Grid.h"
#include "catalogue/Module2.h"
#include "catalogue/index.h"
#include "catalogue/location.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using TestCatalogue = testsupport::Catalogue;

namespace {

struct Run
{
    int exitCode = -1;
    bool finished = false; // false: still running (the window is open) when stopped
    QString out, err;
};

// Qt's debug line for the shown window's entry in the accessibility
// cache: the sign that the window is open.
const QString windowShown = QStringLiteral("name=\"Zorvik - Databáze\" role=Window");

// The program's own lines of stderr, without Qt's messages and debug lines.
QString ownLines(const QString &err)
{
    QStringList kept;
    for (const QString &line : err.split(QLatin1Char('\n'))) {
        if (!line.startsWith("qt.") && !line.startsWith("This plugin does not support"))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

// Starts program with args in environment env and waits until it ends or,
// with untilShown, until its window is open; then the program is stopped.
Run runProgram(const QString &program, const QStringList &args, QProcessEnvironment env,
               bool untilShown = false)
{
    if (untilShown)
        env.insert("QT_LOGGING_RULES", "qt.accessibility.cache.debug=true");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardError);
    p.start(program, args);
    Run run;
    if (!p.waitForStarted())
        return run;
    QString err;
    if (untilShown) {
        while (!err.contains(windowShown) && p.waitForReadyRead(30000))
            err += QString::fromLocal8Bit(p.readAllStandardError());
    }
    run.finished = p.waitForFinished(untilShown ? 0 : 30000);
    if (!run.finished) {
        p.kill();
        p.waitForFinished();
    } else {
        run.exitCode = p.exitCode();
    }
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    err += QString::fromLocal8Bit(p.readAllStandardError());
    if (untilShown && !err.contains(windowShown))
        run.finished = true; // ended, or never showed its window
    run.err = ownLines(err);
    return run;
}

// An environment with no catalogue in the user's or the system's data
// folders, and no ZORVIK_DATA.
QProcessEnvironment bareEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(Location::environmentVariable));
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/share");
    env.insert("XDG_DATA_DIRS", home + "/system");
    env.insert("XDG_RUNTIME_DIR", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void options_data();
    void options();
    void messagesInTheLocale_data();
    void messagesInTheLocale();
    void lookUpOrder_data();
    void lookUpOrder();
    void missingCatalogueNamesEveryPlace();
    void dataOptionOpensThatCatalogue_data();
    void dataOptionOpensThatCatalogue();
    void readOnlyIndexIsToldOnce();
    void systemCatalogueIsOnlyRead_data();
    void systemCatalogueIsOnlyRead();
    void settingsFileIsChecked_data();
    void settingsFileIsChecked();
};

void TestCommandLine::cleanup() {}

void TestCommandLine::options_data()
{
    QTest::addColumn<QStringList>("args");    // @EMPTY@: an empty folder, @FILE@: a file
    QTest::addColumn<QString>("environment"); // ZORVIK_DATA, the same placeholders
    QTest::addColumn<int>("exitCode");        // -1: the window opened
    QTest::addColumn<QString>("out");         // contained in stdout
    QTest::addColumn<QString>("err");         // contained in stderr
    QTest::addColumn<bool>("usage");          // stderr shows the usage
    const QString usage = "Usage: zorvik [options]";
    QTest::newRow("help") << QStringList{"--help"} << "" << 0 << "--data <DIR>"
                          << "" << false;
    QTest::newRow("-h") << QStringList{"-h"} << "" << 0 << "ZORVIK_DATA"
                        << "" << false;
    QTest::newRow("version") << QStringList{"--version"} << "" << 0 << "zorvik " ZORVIK_VERSION "\n"
                             << "" << false;
    QTest::newRow("-v") << QStringList{"-v"} << "" << 0 << "zorvik " ZORVIK_VERSION "\n"
                        << "" << false;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "" << 2 << ""
                                    << "Unknown option 'bogus'" << true;
    QTest::newRow("unknown short") << QStringList{"-x"} << "" << 2 << "" << usage << true;
    QTest::newRow("data without folder") << QStringList{"--data"} << "" << 2 << ""
                                         << "Missing value after '--data'" << true;
    QTest::newRow("argument") << QStringList{"somefile"} << "" << 2 << ""
                              << "unexpected argument 'somefile'" << true;
    // A catalogue named on purpose that is not there ends the program,
    // before any display is needed; no other catalogue is taken instead.
    QTest::newRow("data missing") << QStringList{"--data", "/no/such/folder"} << "" << 2 << ""
                                  << "zorvik: /no/such/folder (--data) does not exist.\n"
                                  << false;
    QTest::newRow("data a file") << QStringList{"--data", "@FILE@"} << "" << 2 << ""
                                 << "(--data) is not a folder.\n"
                                 << false;
    QTest::newRow("data empty") << QStringList{"--data", "@EMPTY@"} << "" << 2 << ""
                                << "(--data) holds no Sekce.ini, so it is not a catalogue folder.\n"
                                << false;
    QTest::newRow("environment empty") << QStringList{} << "@EMPTY@" << 2 << ""
                                       << "(ZORVIK_DATA) holds no Sekce.ini" << false;
    QTest::newRow("environment missing") << QStringList{} << "/no/such/folder" << 2 << ""
                                         << "zorvik: /no/such/folder (ZORVIK_DATA) does not exist.\n"
                                         << false;
    // --data wins over ZORVIK_DATA, and a wrong one is not made up for by it.
    QTest::newRow("data over environment")
        << QStringList{"--data", "@EMPTY@"} << ZORVIK_SAMPLE_DATA << 2 << ""
        << "(--data) holds no Sekce.ini" << false;
    // Without a display the window cannot open: one line says so.
    QTest::newRow("no display") << QStringList{"--data", ZORVIK_SAMPLE_DATA} << "" << 2 << ""
                                << "zorvik: the window needs a graphical display, and neither DISPLAY nor "
                                   "WAYLAND_DISPLAY is set.\n"
                                << false;
    // Qt's own options go on to QApplication, and the window opens.
    QTest::newRow("qt option") << QStringList{"-platform", "offscreen", "--data", ZORVIK_SAMPLE_DATA} << ""
                               << -1 << ""
                               << "" << false;
}

void TestCommandLine::options()
{
    QFETCH(QStringList, args);
    QFETCH(QString, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, usage);
    QTemporaryDir home;
    QDir(home.path()).mkpath("empty");
    QFile file(home.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto placed = [&](QString text) {
        return text.replace("@EMPTY@", home.filePath("empty")).replace("@FILE@", home.filePath("file"));
    };
    for (QString &arg : args)
        arg = placed(arg);
    QProcessEnvironment env = bareEnvironment(home.path());
    env.remove("QT_QPA_PLATFORM");
    if (!environment.isEmpty())
        env.insert(Location::environmentVariable, placed(environment));
    if (exitCode >= 0) {
        env.remove("DISPLAY"); // without a display: nothing may need one
        env.remove("WAYLAND_DISPLAY");
    }
    const Run run = runProgram(ZORVIK_PROGRAM, args, env, exitCode < 0);
    if (exitCode < 0) {
        QVERIFY2(!run.finished, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        return;
    }
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(placed(err)), qPrintable(run.err));
    QCOMPARE(run.err.contains("Usage: zorvik [options]"), usage);
    if (exitCode == 2)
        QCOMPARE(run.out, QString());
    if (out.isEmpty())
        QCOMPARE(run.out, QString());
    if (err.isEmpty())
        QCOMPARE(run.err, QString());
}

void TestCommandLine::lookUpOrder_data()
{
    // Folders a and b both hold a catalogue, c and d do not.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("program"); // its Data is tried
    QTest::addColumn<QStringList>("appData");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QStringList>("tried");
    QTest::newRow("option first") << "a"
                                  << "b"
                                  << "p" << QStringList{"b"} << "a" << QStringList{"a"};
    QTest::newRow("then environment") << ""
                                      << "b"
                                      << "pa" << QStringList{} << "b" << QStringList{"b"};
    // A folder named on purpose is the only place looked at.
    QTest::newRow("option without index") << "c"
                                          << "b"
                                          << "pa" << QStringList{"a"} << "" << QStringList{"c"};
    QTest::newRow("environment without index") << ""
                                               << "d"
                                               << "pa" << QStringList{"a"} << "" << QStringList{"d"};
    QTest::newRow("beside the program") << ""
                                        << ""
                                        << "pa" << QStringList{"b"} << "pa/Data" << QStringList{"pa/Data"};
    QTest::newRow("data folders in order")
        << ""
        << ""
        << "pc" << QStringList{"c", "b", "a"} << "b" << QStringList{"pc/Data", "c", "b"};
    QTest::newRow("none") << ""
                          << ""
                          << "pc" << QStringList{"d"} << "" << QStringList{"pc/Data", "d"};
    QTest::newRow("each place once") << ""
                                     << ""
                                     << "" << QStringList{"c", "c", "a"} << "a" << QStringList{"c", "a"};
}

void TestCommandLine::lookUpOrder()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, program);
    QFETCH(QStringList, appData);
    QFETCH(QString, found);
    QFETCH(QStringList, tried);
    TestCatalogue root;
    for (const char *folder : {"a", "b", "pa/Data"})
        root.write(QString::fromLatin1(folder) + "/Sekce.ini", "[Casopis]\r\n");
    root.write("c/readme.txt", "no index here");
    root.write("pc/Data/Sekce.in", "near miss");
    auto full = [&](const QString &name) { return name.isEmpty() ? name : root.path(name); };
    QStringList appFolders;
    for (const QString &f : appData)
        appFolders << full(f);
    const Location::Result result =
        Location::find(full(option), full(environment), full(program), appFolders);
    QCOMPARE(result.folder, full(found));
    QCOMPARE(result.found(), !found.isEmpty());
    QStringList expected;
    for (const QString &f : tried)
        expected << full(f);
    QCOMPARE(result.tried, expected);
}

void TestCommandLine::missingCatalogueNamesEveryPlace()
{
    // A copy of the program, so that no Data lies beside it.
    QTemporaryDir home;
    const QString program = home.filePath("bin/zorvik");
    QDir().mkpath(home.filePath("bin"));
    QVERIFY(QFile::copy(ZORVIK_PROGRAM, program));
    QProcessEnvironment env = bareEnvironment(home.path());
    const Run run = runProgram(program, {}, env, true);
    QVERIFY2(!run.finished, "the window opens all the same");
    QCOMPARE(run.err, "zorvik: no catalogue found (no Sekce.ini) in any of these folders:\n  " +
                          home.filePath("bin/Data") + "\n  " + home.filePath("share/zorvik/Data") + "\n  " +
                          home.filePath("system/zorvik/Data") +
                          "\nGive the catalogue folder with --data DIR or in the environment variable "
                          "ZORVIK_DATA.\n");

    // The installed layout: the catalogue in the system's data folder, only
    // read, which one line says.
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, home.filePath("system/zorvik/Data")));
    const Run installed = runProgram(program, {}, env, true);
    QVERIFY(!installed.finished);
    QCOMPARE(installed.err, "zorvik: " + home.filePath("system/zorvik/Data/Sekce.ini") +
                                " lies in a system data folder and is only read: the record counts of the "
                                "sections will not be stored. To store them, copy the catalogue to " +
                                home.filePath("share/zorvik/Data") + ".\n");
}

void TestCommandLine::dataOptionOpensThatCatalogue_data()
{
    QTest::addColumn<QString>("folder"); // the catalogue's folder, under a scratch folder
    QTest::newRow("named Data") << "Data";
    QTest::newRow("other name") << "katalog";
    QTest::newRow("lower-case data") << "archiv/data";
}

void TestCommandLine::dataOptionOpensThatCatalogue()
{
    QFETCH(QString, folder);
    TestCatalogue scratch;
    QVERIFY(testsupport::copyTree(QStringLiteral(ZORVIK_FIXTURES) + "/sections/Data", scratch.path(folder)));
    qunsetenv(Location::environmentVariable);

    const CommandLine::Outcome outcome = CommandLine::parse({"zorvik", "--data", scratch.path(folder)});
    QVERIFY(outcome.openWindow);
    Catalogue opened;
    QCOMPARE(CommandLine::openCatalogue(outcome.dataFolder, nullptr, &opened), QString());

    testsupport::ShownWindow w;
    w.menu().setCatalogue(std::make_shared<const Catalogue>(opened));
    MenuControls &c = w.c();
    w.click(c.lblCasopis);
    QCOMPARE(c.lbl[1]->text(), QString(" Recenze"));
    w.click(c.lbl[1]); // its records: "\Data\Casopis\recenze.txt"
    QVERIFY(c.Seznam->isVisible());
    QCOMPARE(c.Seznam->Rows(), 7); // the heading row and 6 records
    QVERIFY(!c.Seznam->TextMatrix(1, 0).isEmpty());
    // The count went into this catalogue's index.
    QCOMPARE(Module2::CtiHodnotu("Casopis", "Polozek1", "", 5000, scratch.path(folder + "/Sekce.ini")),
             QString("6"));
}

void TestCommandLine::readOnlyIndexIsToldOnce()
{
    QTemporaryDir home;
    const QString data = home.filePath("katalog");
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, data));
    const QString index = data + "/Sekce.ini";
    QFile::setPermissions(index, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    bool immutable = false;
    if (QFile probe(index); probe.open(QIODevice::Append)) {
        // As root, permission bits do not stop a write; the immutable flag does.
        probe.close();
        immutable = testsupport::setImmutable(index, true);
        if (QFile again(index); again.open(QIODevice::Append)) {
            if (immutable)
                testsupport::setImmutable(index, false);
            QSKIP("the index cannot be made unwritable here");
        }
    }
    const Run run = runProgram(ZORVIK_PROGRAM, {"--data", data}, bareEnvironment(home.path()), true);
    if (immutable)
        testsupport::setImmutable(index, false);
    QVERIFY(!run.finished);
    QCOMPARE(run.err,
             "zorvik: " + index + " is read-only: the record counts of the sections will not be stored.\n");

    // Taken into use so, the index is not written to (no save is tried,
    // which would say more), and it keeps its bytes.
    if (immutable)
        testsupport::setImmutable(index, true);
    auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytesOf(index);
    qunsetenv(Location::environmentVariable);
    Catalogue opened;
    const QString message = CommandLine::openCatalogue(data, nullptr, &opened);
    const bool readOnly = opened.readOnly();
    const bool written = Index::write(opened, "Casopis", "Polozek1", "99");
    const QByteArray after = bytesOf(index);
    if (immutable)
        testsupport::setImmutable(index, false);
    QCOMPARE(message, run.err);
    QVERIFY(readOnly);
    QVERIFY(!written);
    QCOMPARE(after, before);
}

void TestCommandLine::systemCatalogueIsOnlyRead_data()
{
    QTest::addColumn<bool>("named"); // given with --data, or found by the look-up
    QTest::newRow("looked up") << false;
    QTest::newRow("named with --data") << true;
}

void TestCommandLine::systemCatalogueIsOnlyRead()
{
    // A catalogue in a system data folder is the package's: it is only read,
    // whoever runs the program (root too, whom permission bits do not stop).
    QFETCH(bool, named);
    QTemporaryDir home;
    const QString data = home.filePath("system/zorvik/Data");
    QVERIFY(testsupport::copyTree(QStringLiteral(ZORVIK_FIXTURES) + "/sections/Data", data));
    qputenv("XDG_DATA_HOME", home.filePath("share").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (home.filePath("elsewhere") + ":" + home.filePath("system")).toLocal8Bit());
    qunsetenv(Location::environmentVariable);
    QFile index(data + "/Sekce.ini");
    QVERIFY(index.open(QIODevice::ReadOnly));
    const QByteArray before = index.readAll();
    index.close();

    Catalogue opened;
    const QString message = CommandLine::openCatalogue(named ? data : QString(), nullptr, &opened);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    QCOMPARE(message, "zorvik: " + data +
                          "/Sekce.ini lies in a system data folder and is only read: the record "
                          "counts of the sections will not be stored. To store them, copy the "
                          "catalogue to " +
                          home.filePath("share/zorvik/Data") + ".\n");

    testsupport::ShownWindow w;
    w.menu().setCatalogue(std::make_shared<const Catalogue>(opened));
    MenuControls &c = w.c();
    w.click(c.lblCasopis);
    for (int n = 1; n <= 2; ++n) {
        QVERIFY(c.lbl[n]->isVisible());
        w.click(c.lbl[n]);
        QVERIFY(c.Seznam->isVisible());
        QVERIFY(c.Seznam->Rows() > 1);
        QCOMPARE(c.lblPolozek->text(), QString::number(c.Seznam->Rows() - 1));
    }
    QVERIFY(index.open(QIODevice::ReadOnly));
    QCOMPARE(index.readAll(), before);
}

// The command line's messages are Czech under a Czech locale and English
// under C or an English one; LC_ALL wins over LANG.
void TestCommandLine::messagesInTheLocale_data()
{
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("message");
    const QString czech = QString::fromUtf8("zorvik: /no/such/folder (--data) neexistuje.\n");
    const QString english = "zorvik: /no/such/folder (--data) does not exist.\n";
    QTest::newRow("cs") << QByteArray() << QByteArray("cs_CZ.UTF-8") << czech;
    QTest::newRow("LC_ALL cs over LANG C") << QByteArray("cs_CZ.UTF-8") << QByteArray("C") << czech;
    QTest::newRow("C") << QByteArray() << QByteArray("C") << english;
    QTest::newRow("en") << QByteArray() << QByteArray("en_US.UTF-8") << english;
    QTest::newRow("LC_ALL C over LANG cs") << QByteArray("C") << QByteArray("cs_CZ.UTF-8") << english;
}

void TestCommandLine::messagesInTheLocale()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lang);
    QFETCH(QString, message);
    const QByteArray oldAll = qgetenv("LC_ALL"), oldMessages = qgetenv("LC_MESSAGES"),
                     oldLang = qgetenv("LANG");
    qputenv("LC_ALL", lcAll);
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", lang);
    const CommandLine::Outcome outcome = CommandLine::parse({"zorvik", "--data", "/no/such/folder"});
    const QString told = CommandLine::localized(outcome.standardError);
    qputenv("LC_ALL", oldAll);
    qputenv("LC_MESSAGES", oldMessages);
    qputenv("LANG", oldLang);
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(told, message);
}

void TestCommandLine::settingsFileIsChecked_data()
{
    QTest::addColumn<QString>("form"); // "fifo", "huge" or "damaged", as the command line's test makes them
    QTest::addColumn<QString>("problem");
    QTest::newRow("named pipe") << "fifo"
                                << "is not a regular file";
    QTest::newRow("huge") << "huge"
                          << "is larger than 64 KiB";
    QTest::newRow("damaged") << "damaged"
                             << "is damaged: it is not in the settings' form";
}

// A settings file that is a named pipe, huge or damaged never holds the
// window's start: it is named on stderr and passed over, and the catalogue
// is looked up without it.
void TestCommandLine::settingsFileIsChecked()
{
    QFETCH(QString, form);
    QFETCH(QString, problem);
    QTemporaryDir home;
    QVERIFY(testsupport::copyTree(QStringLiteral(ZORVIK_FIXTURES) + "/sections/Data",
                                  home.filePath("share/zorvik/Data")));
    QVERIFY(QDir(home.path()).mkpath("config/zorvik"));
    const QString conf = home.filePath("config/zorvik/zorvik.conf");
    if (form == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(conf).constData(), 0644) == 0);
    } else {
        QFile settings(conf);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        if (form == "huge")
            settings.write("[catalogue]\nfolder=" + QByteArray(1 << 20, 'x') + "\n");
        else
            settings.write("[catalogue\nfolder=/nikde\n");
    }
    QProcessEnvironment env = bareEnvironment(home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    const Run run = runProgram(ZORVIK_PROGRAM, {}, env, true);
    QVERIFY(!run.finished);
    QCOMPARE(run.err, "zorvik: the settings file " + conf + " " + problem + ": it is passed over.\n");
}

QTEST_MAIN(TestCommandLine)
#include "test_commandline.moc"
