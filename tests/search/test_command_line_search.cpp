// The command-line search prints the rows that the window's results table
// shows after the same search, row for row and in the same order, and
// exits 0 when it found rows and 1 when it found none.
#include "searchwindow.h"

#include <QProcess>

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
};

void TestCommandLineSearch::sameRowsAsTheWindow_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Disc>("medium");
    QTest::addColumn<QString>("text");

    QTest::newRow("magazine hits") << "search_magazine" << Disc::Casopis << "Mafia";
    QTest::newRow("magazine no hit") << "search_magazine" << Disc::Casopis << "Quetzal";
    QTest::newRow("magazine accents") << "search_magazine" << Disc::Casopis << "č";
    QTest::newRow("cd recovery") << "search_disc" << Disc::CD << "/05";
    QTest::newRow("dvd recovery") << "search_disc" << Disc::DVD << "/05";
    QTest::newRow("magazine listing") << "search_listing" << Disc::Casopis << "*";
    QTest::newRow("dvd listing") << "search_listing" << Disc::DVD << "*";
    QTest::newRow("cd empty listing") << "search_listing" << Disc::CD << "*";
    QTest::newRow("many rows") << "search_sizes" << Disc::Casopis << "a";
}

void TestCommandLineSearch::sameRowsAsTheWindow()
{
    QFETCH(QString, fixture);
    QFETCH(Disc, medium);
    QFETCH(QString, text);

    SearchWindow w(fixture);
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
                                                     {"search_disc", Disc::DVD}};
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
}

void TestCommandLineSearch::usageErrors()
{
    QFETCH(QStringList, args);
    QProcess cli;
    cli.start(QStringLiteral(ZORVIK_SEARCH_PROGRAM), args);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 2);
    QVERIFY(cli.readAllStandardOutput().isEmpty());
    QVERIFY(cli.readAllStandardError().contains("--medium"));
}

QTEST_MAIN(TestCommandLineSearch)
#include "test_command_line_search.moc"
