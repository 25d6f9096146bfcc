#include "controls/Grid.h"
#include "controls/LongWork.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"
#include "browse/browse.h"
#include "browse/layout.h"
#include "catalogue/index.h"
#include "catalogue/records.h"

#include <QLineEdit>
#include <QRadioButton>

#include <limits>

namespace browse {
namespace {

const QString SpecialZdroj = QStringLiteral("Special");

// Height of one table row and the most the section table may take, twips.
constexpr int RowHeight = 245;
constexpr int MaxTableHeight = 5535;

// Columns beyond the third have no layout of their own; a column count
// above this is no catalogue's and would only cost memory.
constexpr int MaxColumns = 64;

// The medium section whose special sections the menu lists while Zdroj is
// "Special", from the medium's display name.
QString mediumSectionOfName(const QString &koren)
{
    for (Medium m : {Medium::Casopis, Medium::CD, Medium::DVD}) {
        if (Index::mediumName(m) == koren)
            return Index::mediumSection(m);
    }
    return koren;
}

// A stored record count: a whole number of 0 or more. Anything else (a
// missing key gives "1") is read as 1, the default of a missing count.
qint64 storedCount(const QString &L, int n)
{
    qint64 count = 0;
    if (!Index::wholeNumber(Index::value(L, Index::countKey(n), QStringLiteral("1")), &count) || count < 0)
        return 1;
    return count;
}

// The column count of a section: "Sloupcu<n>" when it is a whole number of
// 2 or more, otherwise 2 (missing, no number, 0 or 1).
int columnCount(const QString &L, int n)
{
    qint64 cols = 0;
    if (!Index::wholeNumber(Index::value(L, Index::columnsKey(n)), &cols) || cols < 2)
        return 2;
    return int(qMin<qint64>(cols, MaxColumns));
}

// Table height rule: rows (header included) × 245 twips, capped at 5535
// twips with the vertical scroll bar.
void sizeTable(Grid *grid, double rows)
{
    const double height = rows * RowHeight;
    if (height > MaxTableHeight) {
        grid->setHeight(MaxTableHeight);
        grid->setScrollBars(2);
    } else {
        grid->setHeight(int(height));
        grid->setScrollBars(0);
    }
}

void startClick(MenuControls &c)
{
    c.Bar->show();
    c.imgNadpis->show();
    c.lblCesta->show();
    c.lblPolozek->hide();
    c.lblPolozeks->hide();
    c.lblPolozek->setText(QStringLiteral("0"));
    c.picInformace->hide();
    c.picNapoveda->hide();
    c.obrHledat->hide();
    c.optCasopis->hide();
    c.optCD->hide();
    c.optDVD->hide();
    c.lblHledany->hide();
    c.txtHledat->hide();
    c.lblNapoveda->hide();
    c.Hledat->hide();
    // "Nenalezeno!" stands in the results table's place and goes with it.
    c.lblNenalezeno->hide();
}

// Lists the sub-sections of the special section P in the menu.
void listSpecial(MenuControls &c, BrowseState &state)
{
    const QString P = Index::specialSection(state.Zdroj);
    c.Bar->hide();
    c.lblCesta->hide();
    for (int i = 1; i <= 14; ++i) {
        c.lbl[i]->hide();
        c.lbl[i]->setText(QString());
        c.img1[i]->hide();
        c.img2[i]->hide();
    }
    listSections(c, P);
    state.Zdroj = SpecialZdroj;
}

// Opens section n of list section L into the section table.
void openSection(MenuControls &c, BrowseState &state, int n, const QString &L, const QString &middle)
{
    Grid *grid = c.Seznam;
    ProgressBar *bar = c.Bar;

    grid->hide();
    grid->setRows(1);
    state.CisloSekce = qint16(n);
    bar->setMax(int(qMin<qint64>(storedCount(L, n), std::numeric_limits<int>::max())));
    const int cols = columnCount(L, n);
    // Columns past the laid-out ones start afresh, with no header text and
    // the grid's default width, not with what an earlier section left there.
    if (cols > 3)
        grid->setCols(2);
    grid->setCols(cols);
    c.lblCesta->setText(state.Koren + middle + Index::sectionName(L, n));
    Zarovnani(c, state, L);

    // Every non-empty line is a record, a line of blanks included; the
    // reader never hands on an empty one.
    RecordFile file;
    bool readWhole = file.open(Index::recordPath(L, n));
    file.setBlockHook(&LongWork::keepAlive);
    if (readWhole) {
        grid->reserveRows(storedCount(L, n) + 1);
        int sinceCheck = 0;
        readWhole = file.forEachLine([&](QByteArrayView line) {
            grid->AddItem(line);
            if (bar->Value() != bar->Max())
                bar->setValue(bar->Value() + 1);
            if (++sinceCheck == 1024) {
                sinceCheck = 0;
                LongWork::keepAlive();
            }
            return true;
        });
    }
    // The count label is hidden while the records load; it is set once,
    // to the number of rows the table holds.
    c.lblPolozek->setText(QString::number(grid->Rows() - 1));

    Zarovnani1(c);
    grid->setCol(0);
    grid->setSort(1);

    grid->show();
    c.lblPolozek->show();
    c.lblPolozeks->show();
    c.lblPolozeks->setText(QStringLiteral("Celkem položek:"));

    if (readWhole)
        Index::write(L, Index::countKey(n), c.lblPolozek->text());
    bar->setValue(0);
    bar->hide();

    // The table is sized by the count stored in the index, which now holds
    // the rows read. Where the index could not take it (a read-only
    // catalogue), or the record file was not read whole, the count there is
    // an old one or none; the table is then sized by the rows it holds.
    const bool stored = readWhole && Index::value(L, Index::countKey(n)) == c.lblPolozek->text();
    sizeTable(grid, stored ? double(storedCount(L, n)) + 1 : double(grid->Rows()));
}

} // namespace

void openEntry(MenuControls &c, BrowseState &state, int n)
{
    if (n < 1 || n > 14)
        return;
    startClick(c);
    if (state.Zdroj == SpecialZdroj) {
        const QString L = Index::specialSection(mediumSectionOfName(state.Koren));
        LongWork::run(c.window, [&] { openSection(c, state, n, L, QStringLiteral(" > Speciál > ")); });
    } else if (c.lbl[n]->text() == QStringLiteral(" speciál")) {
        listSpecial(c, state);
    } else {
        LongWork::run(c.window, [&] { openSection(c, state, n, state.Zdroj, QStringLiteral(" > ")); });
    }
}

} // namespace browse
