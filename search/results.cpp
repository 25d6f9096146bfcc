// The parts of the results table that the searches and the listing share:
// the hit steps, the closing steps and the table's height.
#include "search/search_steps.h"

#include "controls/Grid.h"
#include "controls/GridModel.h"
#include "controls/LongWork.h"
#include "controls/controls.h"

#include <QLineEdit>

namespace search::detail {

void writeHeaders(MenuControls &c, const searchcore::ColumnWidths &widths, const QString &titleHeader,
                  const QString &column2Header)
{
    Grid *grid = c.Hledat;
    grid->setCols(searchcore::ResultColumns);
    for (int col = 0; col < searchcore::ResultColumns; ++col)
        grid->setColWidth(col, widths[size_t(col)]);
    grid->setTextMatrix(0, 0, titleHeader);
    grid->setTextMatrix(0, 1, QStringLiteral("Číslo ZK:"));
    grid->setTextMatrix(0, 2, column2Header);
    grid->setTextMatrix(0, 3, QStringLiteral("Sekce:"));
}

void HitSteps::sectionHits(qint64 hits, const searchcore::ColumnWidths &widths, const QString &column2Header)
{
    Grid *grid = m_c.Hledat;
    writeHeaders(m_c, widths, QStringLiteral("Název článku:"), column2Header);
    grid->setRow(0);
    grid->setCol(1);
    grid->setCellFontBold(true);
    grid->setCol(0);
    grid->setCellFontBold(true);
    grid->setCol(2);
    grid->setCellFontBold(true);
    m_c.lblPolozek->setText(QString::number(countOf(m_c.lblPolozek->text()) + hits));
    m_c.lblPolozek->show();
    m_c.lblPolozeks->setText(QStringLiteral("Nalezeno položek:"));
    m_c.lblPolozeks->show();
}

void HitSteps::resumePoint(qint64 n)
{
    m_c.Hledat->setTag(QString::number(n));
}

void HitSteps::blockRead()
{
    LongWork::keepAlive();
}

void runSearch(MenuControls &c, Medium medium)
{
    c.Seznam->setRows(1);
    const searchcore::Needle needle(c.txtHledat->text());
    HitSteps steps(c);
    GridModel &rows = *c.Hledat->gridModel();
    const searchcore::Ending ending = medium == Medium::Casopis
                                          ? searchcore::searchMagazine(needle, rows, steps)
                                          : searchcore::searchDisc(medium, needle, rows, steps);
    closeSearch(c, ending);
}

qint64 countOf(const QString &caption)
{
    return caption.trimmed().toLongLong();
}

void closeSearch(MenuControls &c, searchcore::Ending ending)
{
    Grid *grid = c.Hledat;
    const int centred = ending == searchcore::Ending::Normal ? 4 : 1;
    const int rows = grid->Rows();
    for (int r = 1; r < rows; ++r) {
        if ((r & 0xFFF) == 0)
            LongWork::keepAlive();
        grid->setRow(r);
        grid->setCol(0);
        grid->setCellAlignment(1);
        grid->setCol(1);
        grid->setCellAlignment(centred);
        grid->setCol(2);
        grid->setCellAlignment(centred);
        grid->setCol(3);
        grid->setCellAlignment(1);
    }
    grid->setCol(0);
    grid->setSort(1);

    if (grid->Rows() > 1) {
        c.lblNenalezeno->hide();
        grid->show();
    } else {
        grid->hide();
        c.lblNenalezeno->setText(QStringLiteral("Nenalezeno!"));
        c.lblNenalezeno->show();
    }
    sizeResults(c, countOf(c.lblPolozek->text()));
}

void sizeResults(MenuControls &c, qint64 n)
{
    // Worked out in 64 bits: ten million rows would overflow an int.
    const qint64 height = (n + 1) * 245;
    if (height > 5535) {
        c.Hledat->setHeight(5535);
        c.Hledat->setScrollBars(2);
    } else {
        c.Hledat->setHeight(int(height));
        c.Hledat->setScrollBars(0);
    }
}

} // namespace search::detail
