/*
 * Wires each of the window's two tables to what a reader asks of it. A header click leads to a
 * column sort, and a save request opens the save dialog; both are handed to
 * BackgroundWork::whenIdle on the menu. The selection, copy and jump signals become screen-reader
 * announcements, whose text rowsSaid builds with Czech number agreement. install connects to
 * Seznam and Hledat, so calling it twice connects every signal twice.
 */
#include "app/tableactions.h"

#include "app/Menu.h"
#include "app/accessibility.h"
#include "app/steps.h"
#include "work/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/GridModel.h"
#include "controls/controls.h"
#include "core/table_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QString>

namespace tableactions {
namespace {

// saveAs tells the format by comparing the dialog's chosen filter with these strings, so the
// filter that is offered and the one that is tested must stay identical.
const QString CsvFilter = QStringLiteral("CSV, hodnoty oddělené čárkami (*.csv)");
const QString TsvFilter = QStringLiteral("Text oddělený tabulátory (*.tsv *.txt)");

// The file dialog, then the table's selected rows (or all of them) written
// as the chosen file type; a failure is said in a message box.
void saveAs(Menu &menu, Grid &grid)
{
    QString filter = CsvFilter;
    QString path = QFileDialog::getSaveFileName(
        &menu, QStringLiteral("Uložit jako"), QDir::home().filePath(QStringLiteral("zorvik.csv")),
        CsvFilter + QStringLiteral(";;") + TsvFilter, &filter, QFileDialog::DontUseNativeDialog);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // Any filter other than the TSV one saves CSV.
    const tabletext::Format format = filter == TsvFilter ? tabletext::Format::Tsv : tabletext::Format::Csv;
    // A suffix is added only when the name has none: "seznam" becomes "seznam.tsv" under the TSV
    // filter, while "seznam.txt" keeps its suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += format == tabletext::Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".tsv");
    // Without a row selection, every row is saved.
    const std::vector<int> rows = grid.hasRowSelection() ? grid.selectedRows() : grid.allRows();
    // An empty error string means the file was written.
    const QString error = tabletext::save(path, grid.gridModel()->store(), rows, format);
    if (!error.isEmpty()) {
        QMessageBox::warning(
            &menu, QStringLiteral("Uložit jako"),
            QStringLiteral("Soubor %1 nelze uložit: %2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // With three rows saved, this announces "Uloženy 3 řádky".
    accessibility::announce(menu.controls(), rowsSaid("Uložen", qint64(rows.size())));
}

void wire(Menu &menu, Grid *grid)
{
    MenuControls &c = menu.controls();
    // The menu is the connection's context, so these lambdas, which hold the grid pointer, are
    // disconnected when the menu is destroyed.
    QObject::connect(grid, &Grid::sortRequested, &menu, [&menu, grid](int col) {
        BackgroundWork::whenIdle(&menu, [&menu, grid, col] { steps::sortTable(menu, *grid, col); });
    });
    QObject::connect(grid, &Grid::saveRequested, &menu, [&menu, grid] {
        BackgroundWork::whenIdle(&menu, [&menu, grid] { saveAs(menu, *grid); });
    });
    QObject::connect(grid, &Grid::rowsSelected, &menu,
                     [&c](int count) { accessibility::announce(c, rowsSaid("Vybrán", count)); });
    QObject::connect(grid, &Grid::rowsCopied, &menu,
                     [&c](int count) { accessibility::announce(c, rowsSaid("Zkopírován", count)); });
    QObject::connect(grid, &Grid::jumpedTo, &menu,
                     [&c, grid](int row) { accessibility::announce(c, grid->TextMatrix(row, 0)); });
}

} // namespace

QString rowsSaid(const char *verb, qint64 count)
{
    const QString stem = QString::fromUtf8(verb);
    // One row takes the bare stem: "Vybrán 1 řádek".
    if (count == 1)
        return QStringLiteral("%1 1 řádek").arg(stem);
    // From 2 to 4 the stem gains "y" and the noun is "řádky". Every other count, including 0,
    // negative counts and 5 upwards, gains "o" and "řádků", e.g. 195 gives "Vybráno 195 řádků".
    if (count >= 2 && count <= 4)
        return QStringLiteral("%1y %2 řádky").arg(stem).arg(count);
    return QStringLiteral("%1o %2 řádků").arg(stem).arg(count);
}

void install(Menu &menu)
{
    wire(menu, menu.controls().Seznam);
    wire(menu, menu.controls().Hledat);
}

} // namespace tableactions
