// A table's rows as others read them (the clipboard's text, CSV and TSV
// files) and the order of a header click's sort, on row stores.
#include "catalogue/codepage.h"
#include "core/RowStore.h"
#include "core/column_sort.h"
#include "core/table_text.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A store with the results table's header and the given lines (cells
// split at '|'), filled in the given order, as windows-1250 bytes where
// they fit.
void fill(RowStore &store, const QStringList &headers, const QStringList &lines)
{
    store.setCols(int(headers.size()));
    for (int col = 0; col < headers.size(); ++col)
        store.setText(0, col, headers[col]);
    for (const QString &line : lines) {
        const QString tabbed = QString(line).replace(QLatin1Char('|'), QLatin1Char('\t'));
        if (cp1250::canEncode(tabbed))
            store.appendLine(QByteArrayView(cp1250::encode(tabbed)));
        else
            store.appendLine(tabbed);
    }
}

const QStringList Headers = {u("Název:"), u("Číslo ZK:"), u("Strana:"), u("Sekce:")};

// A column read top to bottom after the rows were put in order.
QStringList column(RowStore &store, const columnsort::Result &sorted, int col)
{
    store.reorder(sorted.order);
    QStringList cells;
    for (int row = 1; row < store.rows(); ++row)
        cells << store.text(row, col);
    return cells;
}

} // namespace

class TestTableText : public QObject
{
    Q_OBJECT

private slots:
    void copiedText();
    void csvQuoting_data();
    void csvQuoting();
    void savedWholeOrNotAtAll();
    void columnOrders_data();
    void columnOrders();
    void equalCellsKeepTheFillingOrder();
    void stoppedSortGivesNothing();
};

// The header line without colons first, then each row's cells by tabs; the
// HTML table holds the same cells, escaped.
void TestTableText::copiedText()
{
    RowStore store;
    fill(store, Headers,
         {u("Mafia|9/2002|34|Recenze"), u("Kronika Železného meče|3/2003|98|Návody"),
          u("A & <B>|1/2003|5|Tipy")});
    QCOMPARE(
        tabletext::text(store, {1, 3}, tabletext::Format::Tsv),
        u("Název\tČíslo ZK\tStrana\tSekce\nMafia\t9/2002\t34\tRecenze\nA & <B>\t1/2003\t5\tTipy\n").toUtf8());
    QCOMPARE(tabletext::text(store, {2}, tabletext::Format::Tsv),
             u("Název\tČíslo ZK\tStrana\tSekce\nKronika Železného meče\t3/2003\t98\tNávody\n").toUtf8());
    const QString html = tabletext::html(store, {3});
    QVERIFY(html.contains(u("<th>Číslo ZK</th>")));
    QVERIFY(html.contains(u("<tr><td>A &amp; &lt;B&gt;</td><td>1/2003</td><td>5</td><td>Tipy</td></tr>")));
    QVERIFY(!html.contains(u("Mafia")));
}

void TestTableText::csvQuoting_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << u("Mafia") << u("Mafia");
    QTest::newRow("Czech letters") << u("Železný meč") << u("Železný meč");
    QTest::newRow("comma") << u("Hry, hry") << u("\"Hry, hry\"");
    QTest::newRow("quote") << u("Řekl \"ne\"") << u("\"Řekl \"\"ne\"\"\"");
    QTest::newRow("tab") << u("a\tb") << u("\"a\tb\"");
    QTest::newRow("all three") << u("a, \"b\"\tc") << u("\"a, \"\"b\"\"\tc\"");
    QTest::newRow("empty") << QString() << QString();
}

// RFC 4180: a byte-order mark, CR LF line ends, special fields quoted. The
// cell is set as text, as a row that holds a tab keeps it.
void TestTableText::csvQuoting()
{
    QFETCH(QString, cell);
    QFETCH(QString, written);
    RowStore store;
    fill(store, Headers, {u("x|1/2003|5|Tipy")});
    store.setText(1, 0, cell);
    const QByteArray csv = tabletext::text(store, {1}, tabletext::Format::Csv);
    QCOMPARE(csv, QByteArray("\xEF\xBB\xBF") + u("Název,Číslo ZK,Strana,Sekce\r\n").toUtf8() +
                      (written + u(",1/2003,5,Tipy\r\n")).toUtf8());
    // In tab-separated text a tab inside a cell would split it: a space.
    const QByteArray tsv = tabletext::text(store, {1}, tabletext::Format::Tsv);
    QCOMPARE(tsv.split('\n').at(1).split('\t').size(), 4);
}

// The file is the text; a file that cannot be written is left as it was
// and the reason is given.
void TestTableText::savedWholeOrNotAtAll()
{
    QTemporaryDir dir;
    RowStore store;
    fill(store, Headers, {u("Mafia|9/2002|34|Recenze")});
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    QCOMPARE(tabletext::save(path, store, {1}, tabletext::Format::Csv), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), tabletext::text(store, {1}, tabletext::Format::Csv));
    file.close();

    // A file's name where a folder should be: no file can be made there,
    // as root neither.
    const QString unwritable = path + QStringLiteral("/rows.tsv");
    QVERIFY(!tabletext::save(unwritable, store, {1}, tabletext::Format::Tsv).isEmpty());
    QVERIFY(!QFile::exists(unwritable));
}

void TestTableText::columnOrders_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("issues by year, then month")
        << QStringList{"1/2003", "9/2002", "3/2003", "12/2002"} << false
        << QStringList{"9/2002", "12/2002", "1/2003", "3/2003"};
    QTest::newRow("issues descending") << QStringList{"1/2003", "9/2002", "3/2003", "12/2002"} << true
                                       << QStringList{"3/2003", "1/2003", "12/2002", "9/2002"};
    QTest::newRow("pages as numbers")
        << QStringList{"100", "9", "34", "102"} << false << QStringList{"9", "34", "100", "102"};
    QTest::newRow("versions as numbers, others after")
        << QStringList{"1.29", "1.2 CZ", "1.03", "1.2", "1.91"} << false
        << QStringList{"1.03", "1.2", "1.29", "1.91", "1.2 CZ"};
    QTest::newRow("text in Czech order")
        << QStringList{u("Čas"), u("Hra"), u("Cesta"), u("Chrám"), u("Řeka"), u("Rys")} << false
        << QStringList{u("Cesta"), u("Čas"), u("Hra"), u("Chrám"), u("Rys"), u("Řeka")};
    QTest::newRow("text descending") << QStringList{u("Čas"), u("Hra"), u("Chrám")} << true
                                     << QStringList{u("Chrám"), u("Hra"), u("Čas")};
    QTest::newRow("numbers, issues, texts") << QStringList{u("Recenze"), u("9/2002"), u("7")} << false
                                            << QStringList{u("7"), u("9/2002"), u("Recenze")};
    QTest::newRow("outside windows-1250")
        << QStringList{u("Ω"), u("Beta"), u("Alfa")} << false << QStringList{u("Alfa"), u("Beta"), u("Ω")};
}

// Each kind of column in its order, the sort reading column 1 of rows
// whose column 0 names their filling place.
void TestTableText::columnOrders()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);
    QStringList lines;
    for (const QString &cell : cells)
        lines << QStringLiteral("t|") + cell;
    RowStore store;
    fill(store, {u("Název:"), u("Hodnota:")}, lines);
    const columnsort::Result sorted = columnsort::sort(store, {}, 1, descending);
    QCOMPARE(column(store, sorted, 1), expected);
}

// Equal cells stand in the order of the filling (the title order), also
// when the rows were sorted by another column before, and descending too.
void TestTableText::equalCellsKeepTheFillingOrder()
{
    RowStore store;
    fill(store, Headers,
         {u("Aladin|9/2002|5|Tipy"), u("Brána|1/2003|5|Recenze"), u("Cesta|9/2002|7|Tipy"),
          u("Doom|1/2003|5|Návody"), u("Exodus|9/2002|7|Recenze")});
    const columnsort::Result byIssue = columnsort::sort(store, {}, 1, false);
    QCOMPARE(column(store, byIssue, 0),
             (QStringList{u("Aladin"), u("Cesta"), u("Exodus"), u("Brána"), u("Doom")}));

    const columnsort::Result byPage = columnsort::sort(store, byIssue.fillOrder, 2, true);
    QCOMPARE(column(store, byPage, 0),
             (QStringList{u("Cesta"), u("Exodus"), u("Aladin"), u("Brána"), u("Doom")}));

    const columnsort::Result byTitle = columnsort::sort(store, byPage.fillOrder, 0, false);
    QCOMPARE(column(store, byTitle, 0),
             (QStringList{u("Aladin"), u("Brána"), u("Cesta"), u("Doom"), u("Exodus")}));
    QCOMPARE(byTitle.fillOrder, (std::vector<quint32>{0, 1, 2, 3, 4}));
}

void TestTableText::stoppedSortGivesNothing()
{
    RowStore store;
    fill(store, Headers, {u("b|1/2003|5|x"), u("a|9/2002|5|y")});
    const std::atomic<bool> stop{true};
    QVERIFY(columnsort::sort(store, {}, 1, false, &stop).order.empty());
    QVERIFY(columnsort::sort(store, {}, 7, false).order.empty());
}

QTEST_GUILESS_MAIN(TestTableText)
#include "test_table_text.moc"
