#include "controls/Grid.h"
#include "controls/BackgroundWork.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"
#include "browse/browse.h"
#include "browse/layout.h"
#include "catalogue/index.h"
#include "controls/WindowSnapshot.h"
#include "core/SectionOpening.h"

#include <QLineEdit>
#include <QRadioButton>

#include <limits>

namespace browse {
namespace {

const QString SpecialZdroj = QStringLiteral("Special");

// Height of one table row and the most the section table may take, twips.
constexpr int RowHeight = 245;
constexpr int MaxTableHeight = 5535;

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

// Opens section n of list section L into the section table: the table laid
// out at once, the record file read and sorted on a worker while the bar
// shows how far it got, then the table shown with its count.
void openSection(MenuControls &c, BrowseState &state, int n, const QString &L, const QString &middle,
                 const std::shared_ptr<WindowSnapshot> &before, const BrowseState &stateBefore)
{
    Grid *grid = c.Seznam;
    ProgressBar *bar = c.Bar;

    grid->hide();
    before->takeRows(grid);
    state.CisloSekce = qint16(n);
    const opening::Section section = opening::describe(L, n);
    bar->setMax(int(qMin<qint64>(section.storedCount, std::numeric_limits<int>::max())));
    // Columns past the laid-out ones start afresh, with no header text and
    // the grid's default width, not with what an earlier section left there.
    if (section.columns > 3)
        grid->setCols(2);
    grid->setCols(section.columns);
    c.lblCesta->setText(state.Koren + middle + section.name);
    Zarovnani(c, state, L);

    auto opened = std::make_shared<opening::Rows>();
    BackgroundWork::Task task;
    task.work = [opened, section](const std::atomic<bool> &stop, std::atomic<qint64> &progress) {
        *opened = opening::read(section, &progress, &stop);
        // The count is stored only for a record file read to its end. Where
        // it is not stored (a read-only catalogue, a failed save), the index
        // keeps its old count and the table is sized by its rows all the same.
        if (opened->readWhole && !stop)
            Index::write(section.profileSection, Index::countKey(section.n),
                         QString::number(opened->rows->rows() - 1));
    };
    task.progressShown = [bar](qint64 lines) {
        bar->setValue(int(qMin<qint64>(lines, std::numeric_limits<int>::max())));
    };
    task.finished = [&c, opened] {
        Grid *grid = c.Seznam;
        ProgressBar *bar = c.Bar;
        RowStore &rows = *opened->rows;
        const qint64 count = rows.rows() - 1;
        // The bar shows its whole value before the table does.
        bar->setValue(int(qMin<qint64>(count, std::numeric_limits<int>::max())));
        bar->repaint();
        grid->swapDataRows(rows);
        // The count label is hidden while the records load; it is set once,
        // to the number of rows the table holds.
        c.lblPolozek->setText(QString::number(count));
        Zarovnani1(c);
        grid->setCol(0);
        grid->show();
        c.lblPolozek->show();
        c.lblPolozeks->show();
        c.lblPolozeks->setText(QStringLiteral("Celkem položek:"));
        bar->setValue(0);
        bar->hide();
        // The table is sized by its rows, the count stored in the index when
        // it could be stored.
        sizeTable(grid, double(grid->Rows()));
    };
    task.cancelled = [before, &state, stateBefore] {
        before->restore();
        state = stateBefore;
    };
    BackgroundWork::start(c.window, std::move(task));
}

} // namespace

void openEntry(MenuControls &c, BrowseState &state, int n)
{
    if (n < 1 || n > 14)
        return;
    auto before = std::make_shared<WindowSnapshot>(c.window);
    const BrowseState stateBefore = state;
    startClick(c);
    if (state.Zdroj == SpecialZdroj) {
        const QString L = Index::specialSection(mediumSectionOfName(state.Koren));
        openSection(c, state, n, L, QStringLiteral(" > Speciál > "), before, stateBefore);
    } else if (c.lbl[n]->text() == QStringLiteral(" speciál")) {
        listSpecial(c, state);
    } else {
        openSection(c, state, n, state.Zdroj, QStringLiteral(" > "), before, stateBefore);
    }
}

} // namespace browse
