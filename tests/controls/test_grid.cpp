/*
 * Checks a table control that counts its header row as row 0, while its item model holds only the
 * data rows, so grid row r is model row r - 1. Data rows come in through fill, which reads
 * tab-separated lines into a row store, optionally sorts the store by one column and swaps it into
 * the grid in one step. Single cells are then read and set through TextMatrix and the current-cell
 * format calls, which act on the cell chosen with setRow and setCol. Sizes are given and read back
 * in twips, and the pixel values expected here follow from 15 twips per pixel. The Window helper
 * lays a grid out as the program's table window does, so that scroll bars, row heights and painted
 * pixels can be checked from grabbed images.
 */
#include "controls/Grid.h"
#include "controls/GridModel.h"
#include "controls/showstate.h"
#include "core/GridSortKey.h"
#include "core/RowSort.h"
#include "core/RowStore.h"
#include "state/WindowState.h"
#include "catalogue/codepage.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QHeaderView>
#include <QImage>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <optional>
#include <memory>

namespace {

// Reference colours compared against pixels of grabbed images: the header face, the lines drawn
// between cells, and the plain cell background.
const QColor HeaderFace(212, 208, 200);
const QColor GridLine(192, 192, 192);
const QColor White(255, 255, 255);

// Collects every column of one grid row through TextMatrix; row 0 gives the header texts, and data
// rows start at 1.
QStringList rowCells(const Grid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

// Joins each data row's cells with tabs, skipping the header row; since every column is listed, a
// row with fewer fields than columns ends in empty fields, e.g. "a\t1" in a three-column grid
// reads back as "a\t1\t".
QStringList dataRows(const Grid &grid)
{
    QStringList lines;
    for (int r = 1; r < grid.Rows(); ++r)
        lines << rowCells(grid, r).join(QLatin1Char('\t'));
    return lines;
}

// Rows as the window's long work makes them: lines read into a row store
// of the grid's columns (as windows-1250 record lines or as text), sorted
// by a column when asked, then swapped in for the grid's data rows.
void fill(Grid &grid, const QStringList &lines, bool asBytes = false, std::optional<int> sortedBy = {})
{
    // The store gets the grid's column count before any line is added, so each line is split into
    // exactly that many cells: extra fields are dropped and missing ones stay empty.
    RowStore rows;
    rows.setCols(grid.Cols());
    for (const QString &line : lines) {
        // With asBytes the line goes in as windows-1250 bytes; otherwise it goes in as a QString,
        // which can also carry characters outside that code page.
        if (asBytes)
            rows.appendLine(QByteArrayView(cp1250::encode(line)));
        else
            rows.appendLine(line);
    }
    // Sorting happens in the store before the swap, so the grid only ever receives rows that are
    // already in their final order.
    if (sortedBy)
        rowsort::sortRows(rows, *sortedBy);
    // The swap replaces all data rows at once; the tests below expect the header row, its texts
    // and its formats to stay as they were.
    grid.swapDataRows(rows);
}

// A window like the program's, holding a grid at the tables' place.
struct Window
{
    // Owns the top-level widget; the grid is created as its child, so Qt deletes the grid together
    // with it.
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    Grid *grid;

    // The set-up mode is handed straight to the Grid constructor, so tests can build the same
    // window with the view set up at once or when it is first shown.
    explicit Window(Grid::ViewSetUp setUp = Grid::ViewSetUp::Now) : grid(new Grid(top.get(), setUp))
    {
        top->resize(575, 498);
        grid->setGeometry(160, 104, 401, 19); // 6015 x 285 twips
        // Widths are in twips: 4000 twips gives a first column of 267 pixels, which lookOfTheTable
        // relies on when it probes the column's right edge.
        grid->setColWidth(0, 4000);
        grid->setColWidth(1, 1000);
        grid->setColWidth(2, 1000);
        // Header texts go into row 0, which the grid shows in its horizontal header rather than as
        // a data row.
        grid->setTextMatrix(0, 0, QStringLiteral("Název hry:"));
        grid->setTextMatrix(0, 1, QStringLiteral("Číslo ZK:"));
        grid->setTextMatrix(0, 2, QStringLiteral("Verze:"));
        // Row 0 is made current, so each setCol below selects a header cell and setCellFontBold
        // makes all three header cells bold.
        grid->setRow(0);
        for (int c : {1, 0, 2}) {
            grid->setCol(c);
            grid->setCellFontBold(true);
        }
    }

    // Loads n records sorted by title and sizes the table as the window
    // does.
    void load(int n)
    {
        // The grid is hidden while it is filled and shown again afterwards.
        grid->setVisible(false);
        QStringList lines;
        // Titles carry the numbers 1..n as text, so sorting by column 0 orders them as text: "Hra
        // číslo 10" comes before "Hra číslo 2".
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("Hra číslo %1\t%2\tdemo").arg(i).arg(100 + i);
        fill(*grid, lines, false, 0);
        grid->setVisible(true);
        // The tests below expect the result to be (n + 1) * 245 twips high, header included, up to
        // 21 records, and 5535 twips at 22 records.
        TableLayout layout = layoutOf(*grid);
        layout.apply(TableSpec{.sizedFor = n});
        showLayout(*grid, layout);
    }

    // Returns false when the window was not exposed in time; callers wrap it in QVERIFY, so the
    // painting checks never run on a window that was never drawn.
    bool showAndWait()
    {
        top->show();
        return QTest::qWaitForWindowExposed(top.get());
    }
};

} // namespace

// Each slot builds its own Grid or Window, so no state carries over between test functions or data
// rows.
class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    void startsWithHeaderRowAndThreeColumns();
    void rowsSplitAtTabs_data();
    void rowsSplitAtTabs();
    void textOutsideTheCodePageIsKept();
    void longCellShowsItsStart_data();
    void longCellShowsItsStart();
    void rowsOneRemovesEveryDataRow();
    void rowsGrowAndShrink();
    void colsKeepCells_data();
    void colsKeepCells();
    void textMatrix_data();
    void textMatrix();
    void colWidthInTwips_data();
    void colWidthInTwips();
    void currentCellFormat_data();
    void currentCellFormat();
    void colAloneMovesAlongCurrentRow();
    void outOfRangeCallsAreHarmless();
    void heightAndScrollBars_data();
    void heightAndScrollBars();
    void tag();
    void genericSort_data();
    void genericSort();
    void sortFollowsCzechCollator();
    void sortExpandsAsCollator_data();
    void sortExpandsAsCollator();
    void rowsReachTheViewInOneBatch();
    void modelContractHolds();
    void tableShowsEveryRowWhole_data();
    void tableShowsEveryRowWhole();
    void longTableShowsScrollBar();
    void smallTableAfterLargeOneLooksFresh();
    void lookOfTheTable();
    void viewSetUpWhenShownLooksTheSame_data();
    void viewSetUpWhenShownLooksTheSame();
};

// Rows() counts the header row while the model reports only data rows, so an empty grid has Rows()
// == 1 but rowCount() == 0; alignment 1 is the plain, left-aligned default that later tests
// restore.
void TestGrid::startsWithHeaderRowAndThreeColumns()
{
    Grid grid;
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.Cols(), 3);
    QCOMPARE(grid.model()->columnCount(), 3);
    QCOMPARE(grid.model()->rowCount(), 0);
    QCOMPARE(grid.Row(), 0);
    QCOMPARE(grid.Col(), 0);
    QCOMPARE(grid.TextMatrix(0, 0), QString());
    QCOMPARE(grid.cellAlignment(0, 0), 1);
    QVERIFY(!grid.cellFontBold(0, 0));
    QCOMPARE(grid.font().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(grid.font().pointSizeF(), 8.25);
    QVERIFY(!grid.font().bold());
    QVERIFY(grid.verticalHeader()->isHidden());
    QVERIFY(!grid.horizontalHeader()->isHidden());
}

// Each case is added twice, once as text and once as windows-1250 bytes, so both reading paths
// must split lines the same way.
void TestGrid::rowsSplitAtTabs_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("asBytes");

    const auto add = [](const char *name, int cols, const QString &line, const QStringList &cells) {
        QTest::addRow("%s/text", name) << cols << line << cells << false;
        QTest::addRow("%s/bytes", name) << cols << line << cells << true;
    };
    add("all fields", 3, "Doom\t12\t1.0", {"Doom", "12", "1.0"});
    add("extra fields dropped", 3, "Doom\t12\t1.0\tAkce\tx", {"Doom", "12", "1.0"});
    add("missing fields empty", 3, "Doom", {"Doom", "", ""});
    add("two of three", 3, "Doom\t12", {"Doom", "12", ""});
    // A single tab yields two empty fields and an empty line yields none; either way all three
    // columns end up as empty cells.
    add("single tab", 3, "\t", {"", "", ""});
    add("empty line", 3, "", {"", "", ""});
    add("leading tab", 3, "\tmid", {"", "mid", ""});
    add("trailing tab", 3, "a\tb\tc\t", {"a", "b", "c"});
    add("blanks kept", 3, "  \t x ", {"  ", " x ", ""});
    add("czech letters", 4, "Příliš žluťoučký\tkůň\tÚpěl\tďábelské ódy",
        {"Příliš žluťoučký", "kůň", "Úpěl", "ďábelské ódy"});
    add("one column", 1, "only\tdropped", {"only"});
    add("ten columns", 10, "0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10",
        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
}

void TestGrid::rowsSplitAtTabs()
{
    QFETCH(int, cols);
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    QFETCH(bool, asBytes);

    // The line under test is the second one, so it lands in grid row 2, and row 1 shows that the
    // line before it is unaffected.
    Grid grid;
    grid.setCols(cols);
    fill(grid, {QStringLiteral("first"), line}, asBytes);
    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(rowCells(grid, 2), cells);
    QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("first"));
    // Dropped fields do not come back when the table widens.
    grid.setCols(cols + 2);
    // Fields dropped at fill time are gone for good: in the "one column" case only "only" is kept,
    // and the widened column 1 stays empty instead of showing "dropped".
    QCOMPARE(grid.TextMatrix(2, cols), QString());
    QCOMPARE(grid.TextMatrix(2, cols + 1), QString());
}

void TestGrid::textOutsideTheCodePageIsKept()
{
    // The default three columns take the first three fields and drop "y"; cells written later with
    // setTextMatrix keep a tab inside them, because only fill splits at tabs.
    Grid grid;
    fill(grid, {QStringLiteral("Ελληνικά\t日本\tx\ty"), QStringLiteral("plain\trow")});
    QCOMPARE(rowCells(grid, 1), QStringList({"Ελληνικά", "日本", "x"}));
    grid.setTextMatrix(2, 1, QStringLiteral("€ and ☃"));
    grid.setTextMatrix(2, 2, QStringLiteral("with\ttab"));
    QCOMPARE(rowCells(grid, 2), QStringList({"plain", "€ and ☃", "with\ttab"}));
    // Model row 0 is grid row 1, so this reads the second cell of the first data row.
    QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), QStringLiteral("日本"));
}

void TestGrid::longCellShowsItsStart_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("asBytes");
    // "Příliš žluťoučký kůň " is 21 characters, so 100000 repeats make a cell of 2,100,000
    // characters; the last two rows check the cut exactly at MaxShownLength and one past it.
    const QString czech = QStringLiteral("Příliš žluťoučký kůň ").repeated(100000);
    QTest::newRow("windows-1250 row") << czech << true;
    QTest::newRow("row outside the code page") << QStringLiteral("日本 ").repeated(500000) << false;
    QTest::newRow("just over the shown length") << czech.first(GridModel::MaxShownLength + 1) << true;
    QTest::newRow("shown length") << czech.first(GridModel::MaxShownLength) << true;
}

// A cell of megabytes keeps and shows its start, as much as any column can
// show, and the table paints with it.
void TestGrid::longCellShowsItsStart()
{
    QFETCH(QString, cell);
    QFETCH(bool, asBytes);
    Window w;
    // The long text fills columns 0 and 2 of the second data row, with a short "2" between them,
    // so cutting one cell must not spill into its neighbour.
    fill(*w.grid, {QStringLiteral("před\t1\tx"), cell + QStringLiteral("\t2\t") + cell}, asBytes);
    // 3 * 245 twips is the header plus the two data rows.
    w.grid->setHeight(3 * 245);
    QVERIFY(w.showAndWait());
    // A cell shorter than the limit is kept whole; a longer one is cut to its first MaxShownLength
    // characters, both in TextMatrix and in what the model hands the view.
    const QString kept = cell.first(std::min(cell.size(), GridModel::MaxShownLength));
    QCOMPARE(w.grid->TextMatrix(2, 0).size(), kept.size());
    QVERIFY(w.grid->TextMatrix(2, 2) == kept);
    const QAbstractItemModel *model = w.grid->model();
    for (int col : {0, 2}) {
        const QString shown = model->data(model->index(1, col)).toString();
        QVERIFY(shown == cell.first(std::min(cell.size(), GridModel::MaxShownLength)));
    }
    QCOMPARE(model->data(model->index(1, 1)).toString(), QStringLiteral("2"));
    // The grab must yield an image, so the table paints with the long cells in it.
    QVERIFY(!w.top->grab().isNull());
}

void TestGrid::rowsOneRemovesEveryDataRow()
{
    Grid grid;
    grid.setTextMatrix(0, 0, QStringLiteral("Název"));
    grid.setRow(0);
    grid.setCellFontBold(true);
    QStringList lines;
    for (int i = 0; i < 50; ++i)
        lines << QStringLiteral("row\t%1").arg(i);
    fill(grid, lines, true);
    // A data cell is formatted before the clear, to show that its format does not carry over to a
    // new row at the same place.
    grid.setRow(3);
    grid.setCol(1);
    grid.setCellAlignment(4);
    grid.setCellFontBold(true);
    QCOMPARE(grid.model()->rowCount(), 50);

    // setRows(1) keeps only the header row: its text and bold stay, every data row goes, and the
    // current row falls back to 0.
    grid.setRows(1);
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.model()->rowCount(), 0);
    QCOMPARE(grid.TextMatrix(1, 0), QString());
    QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("Název")); // the header row stays
    QVERIFY(grid.cellFontBold(0, 0));
    QCOMPARE(grid.Row(), 0);

    // New rows start plain, whatever the old rows at their place had.
    lines.clear();
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("new\t%1").arg(i);
    fill(grid, lines);
    QCOMPARE(grid.Rows(), 6);
    QCOMPARE(grid.TextMatrix(3, 1), QStringLiteral("2"));
    // Row 3 had alignment 4 and bold before the clear; the new row 3 reads back plain.
    QCOMPARE(grid.cellAlignment(3, 1), 1);
    QVERIFY(!grid.cellFontBold(3, 1));
}

void TestGrid::rowsGrowAndShrink()
{
    Grid grid;
    fill(grid, {QStringLiteral("a\t1"), QStringLiteral("b\t2")});
    // Growing adds empty rows after the two filled ones, and these can be written like any other
    // row.
    grid.setRows(5);
    QCOMPARE(grid.Rows(), 5);
    QCOMPARE(rowCells(grid, 4), QStringList({"", "", ""}));
    grid.setTextMatrix(4, 2, QStringLiteral("z"));
    QCOMPARE(rowCells(grid, 4), QStringList({"", "", "z"}));
    grid.setRows(2);
    // Shrinking to 2 keeps the header and the first data row only.
    QCOMPARE(dataRows(grid), QStringList({"a\t1\t"}));
    // Zero and negative counts leave the header row, so Rows() never drops below 1.
    grid.setRows(0);
    QCOMPARE(grid.Rows(), 1);
    grid.setRows(-3);
    QCOMPARE(grid.Rows(), 1);
}

void TestGrid::colsKeepCells_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("row");

    QTest::newRow("3 to 4") << 3 << 4 << QStringList{"H0", "H1", "H2", ""} << QStringList{"a", "b", "c", ""};
    QTest::newRow("4 to 2") << 4 << 2 << QStringList{"H0", "H1"} << QStringList{"a", "b"};
    QTest::newRow("3 to 1") << 3 << 1 << QStringList{"H0"} << QStringList{"a"};
    QTest::newRow("3 to 0 keeps one") << 3 << 0 << QStringList{"H0"} << QStringList{"a"};
    QTest::newRow("2 to 10") << 2 << 10 << QStringList{"H0", "H1", "", "", "", "", "", "", "", ""}
                             << QStringList{"a", "b", "", "", "", "", "", "", "", ""};
}

void TestGrid::colsKeepCells()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, header);
    QFETCH(QStringList, row);

    Grid grid;
    grid.setCols(from);
    for (int c = 0; c < from; ++c)
        grid.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
    // The line has four fields, so with three columns "d" is dropped at fill time; widening to
    // four shows "" there, not "d".
    fill(grid, {QStringLiteral("a\tb\tc\td")});
    // The last column's data cell is made bold, so that the check below can show a dropped
    // column's format does not come back with the column.
    grid.setRow(1);
    grid.setCol(from - 1);
    grid.setCellFontBold(true);

    grid.setCols(to);
    // Cols(), the model and the header view must agree on the new count; asking for 0 leaves one
    // column.
    QCOMPARE(grid.Cols(), header.size());
    QCOMPARE(grid.model()->columnCount(), header.size());
    QCOMPARE(grid.horizontalHeader()->count(), header.size());
    QCOMPARE(rowCells(grid, 0), header);
    QCOMPARE(rowCells(grid, 1), row);

    // Widening again shows empty, plain cells where columns were dropped.
    grid.setCols(from);
    // Only columns that were dropped are checked; for "3 to 4" the loop has no step.
    for (int c = header.size(); c < from; ++c) {
        QCOMPARE(grid.TextMatrix(0, c), QString());
        QCOMPARE(grid.TextMatrix(1, c), QString());
        QVERIFY(!grid.cellFontBold(1, c));
    }
}

void TestGrid::textMatrix_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("data");

    // In "cell beyond the line's fields" the line "a" fills only column 0, and writing "sekce" to
    // column 2 gives "a", "", "sekce".
    QTest::newRow("header cell") << "a\tb\tc" << 0 << 1 << "Číslo ZK:" << QStringList{"", "Číslo ZK:", ""}
                                 << QStringList{"a", "b", "c"};
    QTest::newRow("middle cell") << "a\tb\tc" << 1 << 1 << "XY" << QStringList{"", "", ""}
                                 << QStringList{"a", "XY", "c"};
    QTest::newRow("last cell, shorter")
        << "a\tbbbb\tcccc" << 1 << 2 << "c" << QStringList{"", "", ""} << QStringList{"a", "bbbb", "c"};
    QTest::newRow("cell beyond the line's fields")
        << "a" << 1 << 2 << "sekce" << QStringList{"", "", ""} << QStringList{"a", "", "sekce"};
    QTest::newRow("cell of an empty line")
        << "" << 1 << 1 << "x" << QStringList{"", "", ""} << QStringList{"", "x", ""};
    QTest::newRow("emptied cell") << "a\tb\tc" << 1 << 0 << "" << QStringList{"", "", ""}
                                  << QStringList{"", "b", "c"};
    // Writes to a missing row or column, including negative ones, change nothing and add no row.
    QTest::newRow("row out of range")
        << "a\tb\tc" << 7 << 0 << "x" << QStringList{"", "", ""} << QStringList{"a", "b", "c"};
    QTest::newRow("column out of range")
        << "a\tb\tc" << 1 << 3 << "x" << QStringList{"", "", ""} << QStringList{"a", "b", "c"};
    QTest::newRow("negative") << "a\tb\tc" << -1 << -1 << "x" << QStringList{"", "", ""}
                              << QStringList{"a", "b", "c"};
}

void TestGrid::textMatrix()
{
    QFETCH(QString, line);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QStringList, header);
    QFETCH(QStringList, data);

    Grid grid;
    // A second line follows, so every case can check that the neighbouring row is left as it was.
    fill(grid, {line, QStringLiteral("other\trow")});
    grid.setTextMatrix(row, col, text);
    QCOMPARE(rowCells(grid, 0), header);
    QCOMPARE(rowCells(grid, 1), data);
    QCOMPARE(rowCells(grid, 2), QStringList({"other", "row", ""}));
    QCOMPARE(grid.Rows(), 3);
}

void TestGrid::colWidthInTwips_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // The pixel widths follow from 15 twips per pixel, rounded to the nearest pixel: 4000 / 15 =
    // 266.7 gives 267, 3250 / 15 = 216.7 gives 217, and 680 / 15 = 45.3 gives 45.
    QTest::newRow("4000") << 4000 << 267;
    QTest::newRow("4800") << 4800 << 320;
    QTest::newRow("3250") << 3250 << 217;
    QTest::newRow("2150") << 2150 << 143;
    QTest::newRow("1500") << 1500 << 100;
    QTest::newRow("1000") << 1000 << 67;
    QTest::newRow("900") << 900 << 60;
    QTest::newRow("680") << 680 << 45;
    QTest::newRow("0") << 0 << 0;
}

void TestGrid::colWidthInTwips()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    Grid grid;
    grid.setColWidth(1, twips);
    // ColWidth returns the twips exactly as set, not a value converted back from pixels, so 4000
    // reads back as 4000 and not as 267 * 15 = 4005.
    QCOMPARE(grid.ColWidth(1), twips);
    QCOMPARE(grid.columnWidth(1), pixels);
    // Column 0 keeps the default width, and its pixel width is checked as the integer quotient of
    // that default and TwipsPerPixel.
    QCOMPARE(grid.ColWidth(0), Grid::DefaultColTwips);
    QCOMPARE(grid.columnWidth(0), Grid::DefaultColTwips / TwipsPerPixel);
}

void TestGrid::currentCellFormat_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("bold");

    // Alignment 4 means centred and 1 means left-aligned; each case formats one cell, in the
    // header or in the data, with bold on or off.
    QTest::newRow("header, centred bold") << 0 << 1 << 4 << true;
    QTest::newRow("header, left bold") << 0 << 0 << 1 << true;
    QTest::newRow("header, centred") << 0 << 2 << 4 << false;
    QTest::newRow("data, centred") << 2 << 1 << 4 << false;
    QTest::newRow("data, bold") << 1 << 0 << 1 << true;
    QTest::newRow("data, last column") << 3 << 9 << 4 << true;
    QTest::newRow("data, column 8") << 2 << 8 << 4 << false;
    QTest::newRow("header, column 9") << 0 << 9 << 4 << true;
}

void TestGrid::currentCellFormat()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, alignment);
    QFETCH(bool, bold);

    Grid grid;
    grid.setCols(10);
    // Ten columns and three identical data rows, so rows up to 3 and columns up to 9 are in range.
    fill(grid, QStringList(3, QStringLiteral("0\t1\t2\t3\t4\t5\t6\t7\t8\t9")));
    grid.setRow(row);
    grid.setCol(col);
    QCOMPARE(grid.Row(), row);
    QCOMPARE(grid.Col(), col);
    // Both setters act on the current cell chosen by setRow and setCol just before.
    grid.setCellAlignment(alignment);
    grid.setCellFontBold(bold);
    QCOMPARE(grid.CellAlignment(), alignment);
    QCOMPARE(grid.CellFontBold(), bold);

    // Only that cell changed.
    for (int r = 0; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            const bool target = r == row && c == col;
            QCOMPARE(grid.cellAlignment(r, c), target ? alignment : 1);
            QCOMPARE(grid.cellFontBold(r, c), target && bold);
        }
    }

    // What the view draws with.
    const QAbstractItemModel *model = grid.model();
    // Alignment 4 must reach the view as Qt::AlignCenter, and 1 as left plus vertical centre.
    const int expectedFlags = alignment == 4 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    // Header cells are served by headerData, and data cells by data() at model row row - 1,
    // because the model holds no header row.
    if (row == 0) {
        QCOMPARE(model->headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), expectedFlags);
        QCOMPARE(model->headerData(col, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(), bold);
        QCOMPARE(model->headerData(col, Qt::Horizontal, Qt::FontRole).value<QFont>().family(),
                 QStringLiteral("Liberation Sans"));
    } else {
        const QModelIndex index = model->index(row - 1, col);
        QCOMPARE(model->data(index, Qt::TextAlignmentRole).toInt(), expectedFlags);
        QCOMPARE(model->data(index, Qt::FontRole).value<QFont>().bold(), bold);
    }

    // Setting alignment back to 1 and bold off restores the plain cell.
    grid.setCellAlignment(1);
    grid.setCellFontBold(false);
    // Writing the plain values back must leave the cell as if it had never been formatted.
    QCOMPARE(grid.cellAlignment(row, col), 1);
    QVERIFY(!grid.cellFontBold(row, col));
}

void TestGrid::colAloneMovesAlongCurrentRow()
{
    Grid grid;
    fill(grid, QStringList(4, QStringLiteral("a\tb\tc")));
    // setCol alone keeps the current row, so the two formats land on cells 2 and 0 of row 3 only.
    grid.setRow(3);
    grid.setCol(2);
    grid.setCellAlignment(4);
    grid.setCol(0);
    grid.setCellFontBold(true);
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(grid.cellAlignment(3, 2), 4);
    QVERIFY(grid.cellFontBold(3, 0));
    QVERIFY(!grid.cellFontBold(3, 2));
}

void TestGrid::outOfRangeCallsAreHarmless()
{
    Grid grid;
    fill(grid, {QStringLiteral("a\tb\tc")});
    // The current cell (1, 2) is valid; the moves that follow point outside the one data row or
    // the three columns and must be ignored.
    grid.setRow(1);
    grid.setCol(2);
    grid.setRow(2);
    grid.setRow(-1);
    grid.setCol(3);
    grid.setCol(-4);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(grid.TextMatrix(5, 0), QString());
    QCOMPARE(grid.TextMatrix(0, -1), QString());
    QCOMPARE(grid.cellAlignment(9, 9), 1);
    QVERIFY(!grid.cellFontBold(-1, 0));
    // A column that does not exist reports width 0, and setting a width on one is ignored.
    QCOMPARE(grid.ColWidth(3), 0);
    grid.setColWidth(7, 1000);
    grid.setColWidth(-1, 1000);

    // The current cell leaves the table with its rows.
    grid.setRows(1);
    // With the data rows gone, the current row moves to the header row.
    QCOMPARE(grid.Row(), 0);
    grid.setCols(1);
    QCOMPARE(grid.Col(), 0);
    // With row and column both 0, the current cell is the only header cell left, so the format
    // goes there.
    grid.setCellAlignment(4);
    QCOMPARE(grid.cellAlignment(0, 0), 4);

    // A column that is gone cannot be made current; rows swapped in take
    // the one column left.
    fill(grid, {QStringLiteral("a\tx"), QStringLiteral("b")});
    // Only column 0 exists, so column 5 is refused, and the swapped rows keep just their first
    // field: "a\tx" shows as "a".
    grid.setCol(5);
    QCOMPARE(grid.Col(), 0);
    QCOMPARE(dataRows(grid), QStringList({"a", "b"}));
    QCOMPARE(grid.Cols(), 1);

    // A column count from a damaged index stops at the limit.
    grid.setCols(std::numeric_limits<int>::max());
    // INT_MAX is clamped to MaxCols for the model and the header view alike, and cells already
    // present keep their text.
    QCOMPARE(grid.Cols(), GridModel::MaxCols);
    QCOMPARE(grid.horizontalHeader()->count(), GridModel::MaxCols);
    QCOMPARE(grid.TextMatrix(2, 0), QStringLiteral("b"));
}

void TestGrid::heightAndScrollBars_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("scrollBars");
    QTest::addColumn<Qt::ScrollBarPolicy>("vertical");

    // At 15 twips per pixel, rounded, 245 twips (one row) is 16 pixels and 490 twips is 33. With
    // ScrollBars 0 no vertical bar is shown, with 2 it is always shown, and every case expects the
    // horizontal bar off.
    QTest::newRow("header only") << 245 << 16 << 0 << Qt::ScrollBarAlwaysOff;
    QTest::newRow("one record") << 490 << 33 << 0 << Qt::ScrollBarAlwaysOff;
    QTest::newRow("21 records") << 5390 << 359 << 0 << Qt::ScrollBarAlwaysOff;
    QTest::newRow("capped") << 5535 << 369 << 2 << Qt::ScrollBarAlwaysOn;
    // 100 twips is 6.7 pixels, rounded up to 7.
    QTest::newRow("not a whole pixel") << 100 << 7 << 2 << Qt::ScrollBarAlwaysOn;
}

void TestGrid::heightAndScrollBars()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QFETCH(int, scrollBars);
    QFETCH(Qt::ScrollBarPolicy, vertical);

    Grid grid;
    // The position and width set in pixels must survive a height given in twips.
    grid.setGeometry(160, 104, 401, 19);
    grid.setHeight(twips);
    grid.setScrollBars(scrollBars);
    QCOMPARE(grid.Height(), twips);
    QCOMPARE(grid.height(), pixels);
    QCOMPARE(grid.width(), 401);
    QCOMPARE(grid.pos(), QPoint(160, 104));
    QCOMPARE(grid.ScrollBars(), scrollBars);
    QCOMPARE(grid.verticalScrollBarPolicy(), vertical);
    QCOMPARE(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // A height set from elsewhere is read back in twips.
    grid.resize(401, 20);
    // 20 pixels read back as 20 * 15 = 300 twips.
    QCOMPARE(grid.Height(), 300);
}

void TestGrid::tag()
{
    // An unset tag is empty, and setting an empty string clears the stored one.
    Grid grid;
    QCOMPARE(grid.Tag(), QString());
    grid.setTag(QStringLiteral("Casopis"));
    QCOMPARE(grid.Tag(), QStringLiteral("Casopis"));
    grid.setTag(QString());
    QCOMPARE(grid.Tag(), QString());
}

void TestGrid::genericSort_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("sorted");

    // Cells that read as numbers sort by value and come before all text.
    QTest::newRow("numbers by value")
        << 0 << QStringList{"10", "2", "1", "100", "9"} << QStringList{"1", "2", "9", "10", "100"};
    // "1,5" and "1.25" both read as decimals, and a leading sign counts: -1 < -0.5 < 0 < 1.25 <
    // 1,5 < +3.
    QTest::newRow("sign and decimals") << 0 << QStringList{"1,5", "-1", "+3", "0", "1.25", "-0.5"}
                                       << QStringList{"-1", "-0.5", "0", "1.25", "1,5", "+3"};
    QTest::newRow("blanks around numbers")
        << 0 << QStringList{" 7 ", "12", "  3"} << QStringList{"  3", " 7 ", "12"};
    // The empty cell sorts after every number and before every text cell.
    QTest::newRow("numbers before text")
        << 0 << QStringList{"abc", "5", "Z", "40", "", "1a"} << QStringList{"5", "40", "", "1a", "abc", "Z"};
    // A digit followed by other characters makes the cell text, so "12abc", "1a" and "3abc" sort
    // as text, not by their leading digits.
    QTest::newRow("text with digits as text")
        << 0 << QStringList{"3abc", "12abc", "1 2", "1a"} << QStringList{"1 2", "12abc", "1a", "3abc"};
    // In Czech order "ch" is a letter of its own that comes after "h", so "hz" still comes before
    // "ch".
    QTest::newRow("ch after h") << 0 << QStringList{"ch", "i", "h", "c", "hz", "Chrám"}
                                << QStringList{"c", "h", "hz", "ch", "Chrám", "i"};
    QTest::newRow("háček letters") << 0 << QStringList{"žába", "řeka",  "sova",  "čas",
                                                       "zima", "robot", "šachy", "cesta"}
                                   << QStringList{"cesta", "čas",   "robot", "řeka",
                                                  "sova",  "šachy", "zima",  "žába"};
    // Accents, and then case, decide only between words that are otherwise equal: "áb" sorts
    // between "ab" and "ac".
    QTest::newRow("accent decides last")
        << 0 << QStringList{"ac", "áb", "ab", "ňa", "na"} << QStringList{"ab", "áb", "ac", "na", "ňa"};
    QTest::newRow("case decides last")
        << 0 << QStringList{"B", "b", "A", "a", "ab"} << QStringList{"a", "A", "ab", "b", "B"};
    // The sort is stable: rows with equal cells keep their input order, including "2", "2.0" and "
    // 2", which are equal as numbers.
    QTest::newRow("equal cells keep their order")
        << 0 << QStringList{"b\t1", "a\t2", "b\t3", "a\t4", "2\t5", "2.0\t6", " 2\t7"}
        << QStringList{"2\t5", "2.0\t6", " 2\t7", "a\t2", "a\t4", "b\t1", "b\t3"};
    // Sorting by column 1 compares only that column; "y" and "w" tie at 9 and keep their order.
    QTest::newRow("by column 1") << 1 << QStringList{"x\t10", "y\t9", "z\tDoom", "w\t9"}
                                 << QStringList{"y\t9", "w\t9", "x\t10", "z\tDoom"};
    // A row that lacks the sorted column counts as empty there and, with no numbers present, sorts
    // first.
    QTest::newRow("missing cells") << 1 << QStringList{"x\tb", "y", "z\ta"}
                                   << QStringList{"y", "z\ta", "x\tb"};
    // Text outside windows-1250, such as "Ωmega" and "日本", is sorted only in the text pass, since
    // the bytes pass is skipped for it.
    QTest::newRow("foreign text after others") << 0 << QStringList{"日本", "Žal", "€", "zed", "Ωmega"}
                                               << QStringList{"€", "zed", "Žal", "Ωmega", "日本"};
    QTest::newRow("one row") << 0 << QStringList{"only"} << QStringList{"only"};
}

void TestGrid::genericSort()
{
    QFETCH(int, col);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, sorted);

    // Each case runs as text and, when every line fits windows-1250, again as bytes; both passes
    // must give the same order.
    for (bool asBytes : {false, true}) {
        if (asBytes && !cp1250::canEncode(lines.join(QString())))
            continue;
        Grid grid;
        grid.setCols(2);
        grid.setTextMatrix(0, 0, QStringLiteral("Název"));
        fill(grid, lines, asBytes, col);

        // The expected rows are cut to the grid's two columns, the same way fill cuts the input
        // lines.
        QStringList expected;
        for (const QString &line : sorted)
            expected << QStringList(
                            {line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1, 1)})
                            .join(QLatin1Char('\t'));
        QCOMPARE(dataRows(grid), expected);
        QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("Název"));
        // Sorting neither adds nor loses rows, and it leaves the header in place.
        QCOMPARE(grid.Rows(), lines.size() + 1);
        QCOMPARE(grid.model()->rowCount(), lines.size());
    }
}

void TestGrid::sortFollowsCzechCollator()
{
    // Random words over the Czech alphabet, blanks and punctuation, each
    // starting with a letter so that none reads as a number.
    const QString letters = QStringLiteral("aábcčdďeéěfghiíjklmnňoópqrřsštťuúůvwxyýzž");
    const QString others = QStringLiteral("AÁBCČDĎEÉĚHIÍNŇOÓRŘSŠTŤUÚŮYÝZŽch 0123456789-.,'()");
    // A fixed seed makes the 3000 words the same on every run, so a failure can be reproduced.
    QRandomGenerator random(1250);
    QStringList words;
    for (int i = 0; i < 3000; ++i) {
        QString word(letters.at(random.bounded(letters.size())));
        const int length = random.bounded(8);
        for (int k = 0; k < length; ++k) {
            const QString &pool = random.bounded(3) == 0 ? others : letters;
            word += pool.at(random.bounded(pool.size()));
        }
        words << word;
    }

    Grid grid;
    grid.setCols(1);
    // The words go in as windows-1250 bytes and are sorted by column 0.
    fill(grid, words, true, 0);

    QCollator collator{QLocale(QLocale::Czech)};
    // Only neighbouring rows are compared, since if each pair is in collator order the whole
    // column is; row 1 is the first data row, so the loop starts with its successor.
    for (int r = 2; r < grid.Rows(); ++r) {
        const QString before = grid.TextMatrix(r - 1, 0);
        const QString after = grid.TextMatrix(r, 0);
        if (collator.compare(before, after) > 0)
            QFAIL(qPrintable(QStringLiteral("\"%1\" sorted before \"%2\"").arg(before, after)));
    }
}

void TestGrid::sortExpandsAsCollator_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("ß as ss, before t") << "Straße"
                                       << "Strast";
    QTest::newRow("ß as ss, before z") << "ßa"
                                       << "sz";
    QTest::newRow("ß after ss") << "Strasse"
                                << "Straße";
    QTest::newRow("™ as TM") << "™D"
                             << "to";
    QTest::newRow("™ after TM") << "TM"
                                << "™";
    QTest::newRow("… as three full stops") << "."
                                           << "…";
    QTest::newRow("… after three full stops") << "a...b"
                                              << "a…b";
    QTest::newRow("empty before ignored characters") << "" << QString(QChar(1));
    QTest::newRow("ignored characters before letters") << QString(QChar(0)) << "a";
}

// Characters that the collator weighs as several sort as it sorts them,
// whichever of the two cells comes first.
void TestGrid::sortExpandsAsCollator()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCollator collator{QLocale(QLocale::Czech)};
    // The pair is first checked against the collator itself, so the expected order is the
    // collator's own and not assumed.
    QVERIFY(collator.compare(first, second) < 0);
    // Both encodings and both input orders must give first, second, then "zzz".
    for (bool asBytes : {true, false}) {
        for (bool reversed : {false, true}) {
            Grid grid;
            grid.setCols(1);
            fill(grid, {reversed ? second : first, reversed ? first : second, QStringLiteral("zzz")}, asBytes,
                 0);
            QCOMPARE(dataRows(grid), QStringList({first, second, "zzz"}));
        }
    }
}

void TestGrid::rowsReachTheViewInOneBatch()
{
    Grid grid;
    // The spies count what the model tells attached views, to show that the grid's setters do not
    // emit a signal for each row.
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);

    // Each pass grows the grid by one row, then writes and formats that row.
    for (int i = 0; i < 1000; ++i) {
        grid.setRows(grid.Rows() + 1);
        grid.setTextMatrix(grid.Rows() - 1, 0, QStringLiteral("row %1").arg(i));
        grid.setTextMatrix(grid.Rows() - 1, 2, QStringLiteral("sekce"));
        grid.setRow(grid.Rows() - 1);
        grid.setCellAlignment(4);
    }
    // Until control returns to the event loop, the model reports no rows and emits nothing.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(grid.model()->rowCount(), 0);

    QCoreApplication::processEvents(); // the end of the handler
    // One rowsInserted covers all 1000 rows, model rows 0 to 999; the cells written in the
    // meantime come with it, not as dataChanged.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 999);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(grid.model()->rowCount(), 1000);
    QCOMPARE(grid.model()->data(grid.model()->index(999, 2)).toString(), QStringLiteral("sekce"));

    // Changes to rows the view knows come as one dataChanged.
    for (int r = 1; r <= 10; ++r)
        grid.setTextMatrix(r, 1, QStringLiteral("x"));
    QCoreApplication::processEvents();
    // Ten cell writes to rows the view already has are merged into one dataChanged.
    QCOMPARE(changed.count(), 1);

    // Showing and sizing hand pending rows on at once.
    grid.setRows(grid.Rows() + 1);
    // show() and setHeight each insert the one pending row at once, without waiting for the event
    // loop.
    grid.show();
    QCOMPARE(inserted.count(), 2);
    grid.setRows(grid.Rows() + 1);
    grid.setHeight(1000);
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(grid.model()->rowCount(), 1002);

    // Rows swapped in reach the view at once, in one insertion.
    fill(grid, QStringList(5, QStringLiteral("swapped")));
    // fill's swap inserts its rows at once in a single rowsInserted, leaving 5 rows in the model.
    QCOMPARE(inserted.count(), 4);
    QCOMPARE(grid.model()->rowCount(), 5);
}

void TestGrid::modelContractHolds()
{
    Window window;
    Grid &grid = *window.grid;
    // The tester checks every signal and index the model gives against the item-model rules while
    // the grid changes below, and reports any break as a QtTest failure.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(window.showAndWait());

    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("Hra %1\t%2\t1.0").arg(40 - i).arg(i);
    fill(grid, lines);
    grid.setRows(45);
    QCoreApplication::processEvents();
    // A current index is set in the view before the sorted rows replace the unsorted ones.
    grid.setCurrentIndex(grid.model()->index(3, 1));
    // Sorted rows come in for the shown ones, as a finished opening's do.
    fill(grid, lines, false, 0);
    // Titles "Hra 1" to "Hra 40" sorted by column 0 put "Hra 1" first.
    QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("Hra 1"));
    grid.setTextMatrix(5, 1, QStringLiteral("změna"));
    grid.setCols(4);
    grid.setTextMatrix(0, 3, QStringLiteral("Sekce:"));
    // Four alignments are given for four columns; then the grid narrows to two columns and its
    // rows are cut to 20.
    grid.setColumnAlignment({1, 4, 4, 1});
    grid.setCols(2);
    grid.setRows(20);
    QCoreApplication::processEvents();
    fill(grid, {QStringLiteral("další")});
    QCoreApplication::processEvents();
    // Clearing to the header row must leave a model that takes new rows normally.
    grid.setRows(1);
    QCOMPARE(grid.model()->rowCount(), 0);
    fill(grid, {QStringLiteral("po vymazání")});
    QCoreApplication::processEvents();
    QCOMPARE(grid.model()->rowCount(), 1);
}

void TestGrid::tableShowsEveryRowWhole_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("no record") << 0;
    QTest::newRow("one record") << 1;
    QTest::newRow("two records") << 2;
    QTest::newRow("21 records") << 21;
}

void TestGrid::tableShowsEveryRowWhole()
{
    QFETCH(int, records);
    Window window;
    window.load(records);
    QVERIFY(window.showAndWait());
    Grid &grid = *window.grid;

    // Height counts the header as one 245-twip row: three records would give 4 * 245 = 980 twips.
    QCOMPARE(grid.Height(), (records + 1) * 245);
    QVERIFY(!grid.verticalScrollBar()->isVisible());
    QVERIFY(!grid.horizontalScrollBar()->isVisible());

    // The header row lies whole inside the table.
    const QHeaderView *header = grid.horizontalHeader();
    QVERIFY(header->isVisible());
    QCOMPARE(header->geometry().top(), 0);
    QVERIFY(header->geometry().bottom() < grid.height());
    // The header must be at least one line of the grid's font tall.
    QVERIFY(header->height() >= QFontMetrics(grid.font()).height());

    // Every data row lies whole inside the viewport, with little to spare.
    const QWidget *viewport = grid.viewport();
    QCOMPARE(grid.model()->rowCount(), records);
    for (int r = 0; r < records; ++r) {
        const QRect cell = grid.visualRect(grid.model()->index(r, 0));
        // Each row's rectangle must lie inside the viewport, so no row is clipped at the bottom.
        QVERIFY2(cell.top() >= 0 && cell.bottom() < viewport->height(), qPrintable(QString::number(r)));
        QVERIFY(cell.height() >= QFontMetrics(grid.font()).height());
    }
    if (records > 0)
        QCOMPARE(grid.rowHeight(records - 1), Grid::RowPixels);
    // The header plus all rows at RowPixels must fit, with at most 8 pixels left unused below
    // them.
    const int used = header->height() + records * Grid::RowPixels;
    QVERIFY(grid.height() >= used);
    QVERIFY(grid.height() - used <= 8);
}

void TestGrid::longTableShowsScrollBar()
{
    Window window;
    window.load(22);
    QVERIFY(window.showAndWait());
    Grid &grid = *window.grid;
    // 22 records would need 23 * 245 = 5635 twips; the height stops at 5535 twips (369 pixels),
    // and the vertical bar appears.
    QCOMPARE(grid.Height(), 5535);
    QCOMPARE(grid.height(), 369);
    QVERIFY(grid.verticalScrollBar()->isVisible());
    QVERIFY(!grid.horizontalScrollBar()->isVisible());
    // The image is written out so it can be looked at; the test needs only the write to succeed.
    QVERIFY(grid.grab().save(QStringLiteral("/tmp/grid-22.png")));

    // A long table scrolls to its last row, which then shows whole.
    window.load(500);
    QCoreApplication::processEvents();
    // Scrolled to the bottom, the last model row (499) must be wholly visible, not cut by the
    // viewport's edge.
    grid.scrollToBottom();
    const QRect last = grid.visualRect(grid.model()->index(499, 0));
    QVERIFY(last.top() >= 0 && last.bottom() < grid.viewport()->height());
    // As text, "Hra číslo 99" sorts last of 1..500, so it lands in grid row 500.
    QCOMPARE(grid.TextMatrix(500, 0), QStringLiteral("Hra číslo 99")); // titles sort as text
    QCOMPARE(grid.horizontalHeader()->geometry().top(), 0);            // the header row stays on top

    // Typing over the table moves nothing.
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(5, 0));
    // Typing letters that match the titles must not move the current row to a match.
    QTest::keyClicks(&grid, QStringLiteral("Hra"));
    QCOMPARE(grid.currentIndex().row(), 5);
}

void TestGrid::smallTableAfterLargeOneLooksFresh()
{
    // A table of many rows replaced by a short one (the grid then renews
    // its row header) shows as the short one does in a fresh grid, and
    // scrolls the same way.
    Window fresh;
    fresh.load(40);
    QVERIFY(fresh.showAndWait());
    Window reused;
    reused.load(70000);
    QVERIFY(reused.showAndWait());
    // The large table is scrolled to its bottom before it is replaced, so a scroll position left
    // from it would show in the comparison.
    reused.grid->scrollToBottom();
    reused.load(40);
    QCoreApplication::processEvents();
    for (Window *w : {&fresh, &reused}) {
        w->grid->scrollToTop();
        QCoreApplication::processEvents();
    }
    // The images are compared pixel for pixel at the top; at the bottom the scroll value is
    // compared, then the image again.
    QCOMPARE(reused.grid->grab().toImage(), fresh.grid->grab().toImage());
    for (Window *w : {&fresh, &reused}) {
        w->grid->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(reused.grid->verticalScrollBar()->value(), fresh.grid->verticalScrollBar()->value());
    QCOMPARE(reused.grid->grab().toImage(), fresh.grid->grab().toImage());
}

void TestGrid::lookOfTheTable()
{
    Window window;
    window.load(21);
    QVERIFY(window.showAndWait());
    Grid &grid = *window.grid;
    // The grab covers only the grid, so pixel coordinates count from its top-left corner, header
    // included.
    const QImage image = grid.grab().toImage();
    QVERIFY(image.save(QStringLiteral("/tmp/grid-21.png")));

    // Grey header row, white cells, light grey lines under each row (row 2:
    // the first row holds the focused current cell).
    QCOMPARE(image.pixelColor(1, 8), HeaderFace);
    QCOMPARE(image.pixelColor(260, 32 + 8), White);
    QCOMPARE(image.pixelColor(260, 32 + 15), GridLine);
    QCOMPARE(image.pixelColor(266, 32 + 8), GridLine); // right edge of column 0, 267 px wide

    // Text shows in every row: dark pixels in column 0 of each data row.
    for (int r = 0; r < 21; ++r) {
        bool dark = false;
        // Only the first 200 pixels of column 0 and the inner 12 lines of each row are searched,
        // which keeps grid lines and the next row out of the check; any pixel with lightness below
        // 100 counts as text.
        for (int x = 0; x < 200 && !dark; ++x) {
            for (int y = 16 + 16 * r + 2; y < 16 + 16 * r + 14 && !dark; ++y)
                dark = image.pixelColor(x, y).lightness() < 100;
        }
        QVERIFY2(dark, qPrintable(QString::number(r)));
    }

    // Bold header text is heavier than the same text in a regular cell.
    const auto inkOf = [&](QRect area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += 255 - image.pixelColor(x, y).lightness();
        return ink;
    };
    // Header cell 0 is unbolded and the grid grabbed again, which gives the same text in regular
    // weight at the same place.
    grid.setRow(0);
    grid.setCol(0);
    grid.setCellFontBold(false);
    QCoreApplication::processEvents();
    const QImage regular = grid.grab().toImage();
    const auto regularInk = [&](QRect area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += 255 - regular.pixelColor(x, y).lightness();
        return ink;
    };
    // The rectangle covers the start of "Název hry:" inside the header, clear of its edges.
    const QRect headerText(2, 2, 120, 12);
    QVERIFY(inkOf(headerText) > regularInk(headerText));
}

void TestGrid::viewSetUpWhenShownLooksTheSame_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("records");
    // Loaded: hidden, filled, sorted and shown by the grid's own calls.
    // Not loaded: filled while its window is hidden and shown with it.
    QTest::newRow("loaded, one screen") << true << 5;
    QTest::newRow("loaded, scrolled") << true << 40;
    QTest::newRow("shown with its window") << false << 5;
}

// A grid whose view is set up when it is first shown looks, once shown,
// exactly as one set up at once: the widths, formats and rows given before
// are all there.
void TestGrid::viewSetUpWhenShownLooksTheSame()
{
    QFETCH(bool, loaded);
    QFETCH(int, records);
    // Builds the same window once per set-up mode and returns an empty image when the window was
    // not exposed, so the checks below fail instead of grabbing a widget that was never shown.
    const auto look = [&](Grid::ViewSetUp setUp) {
        Window window(setUp);
        if (loaded) {
            window.load(records);
        } else {
            QStringList lines;
            for (int i = 1; i <= records; ++i)
                lines << QStringLiteral("Hra %1\t%2\tdemo").arg(records - i).arg(i);
            fill(*window.grid, lines);
            window.grid->setColWidth(2, 2000);
            window.grid->setHeight((records + 1) * 245);
        }
        if (!window.showAndWait())
            return QImage();
        QCoreApplication::processEvents();
        return window.grid->grab().toImage();
    };
    const QImage atOnce = look(Grid::ViewSetUp::Now);
    const QImage whenShown = look(Grid::ViewSetUp::WhenShown);
    QVERIFY(!atOnce.isNull());
    QCOMPARE(whenShown.size(), atOnce.size());
    // The whole image is compared, so any width, format or row lost while the view waited to be
    // set up shows as a difference.
    QVERIFY(whenShown == atOnce);
    // One header pixel is checked so that two equally blank images cannot pass as equal.
    QCOMPARE(atOnce.pixelColor(1, 8), HeaderFace);
}

QTEST_MAIN(TestGrid)
#include "test_grid.moc"
