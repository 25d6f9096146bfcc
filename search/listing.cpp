// The full listing: every record of a medium's own sections in the results
// table, with the progress bar sized from the cached record counts.
#include "search/search_steps.h"

#include "app/Grid.h"
#include "app/LongWork.h"
#include "app/ProgressBar.h"
#include "app/controls.h"
#include "catalogue/records.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace search {
namespace {

using namespace detail;

// The number at the start of a cached count ("12", "12 záznamů"), 0 when it
// starts with none.
qint64 leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (text.at(i).unicode() - '0'), INT_MAX);
    return negative ? -value : value;
}

// The bar's maximum: the sum of the medium's fixed cached-count keys, which
// do not follow "Pocet sekci".
int barMaximum(const QString &section, Medium medium)
{
    qint64 sum = 0;
    for (int k = medium == Medium::DVD ? 0 : 1; k <= 15; ++k)
        sum += leadingNumber(
            browse::indexValue(section, QStringLiteral("Polozek%1").arg(k), QStringLiteral("0")));
    return int(std::clamp<qint64>(sum, 0, INT_MAX));
}

// Steps the bar by one per record while it is short of its maximum. The
// bar shows a new value at most every few tens of milliseconds, so the
// steps reach it in small groups rather than one call per record, and
// whole before the window repaints.
class BarStepper
{
public:
    explicit BarStepper(ProgressBar *bar) : m_bar(bar), m_value(bar->Value()) {}
    void step()
    {
        if (m_value != m_bar->Max())
            ++m_value;
        if (++m_pending == 1024) {
            flush();
            LongWork::keepAlive();
        }
    }
    void flush()
    {
        m_pending = 0;
        m_bar->setValue(m_value);
    }

private:
    ProgressBar *m_bar;
    int m_value;
    int m_pending = 0;
};

} // namespace

bool Vypis(MenuControls &c, Medium medium)
{
    const QString section = browse::mediumSection(medium);
    const QString column2Header =
        medium == Medium::Casopis ? QStringLiteral("Strana:") : QStringLiteral("Verze:");
    Grid *grid = c.Hledat;

    grid->setRows(1);
    c.Bar->show();

    // A missing "Pocet sekci" lists one section; a value that is no whole
    // number lists none.
    const qint64 count = sectionCount(section, QStringLiteral("1"));
    bool began = false;
    bool headersWritten = false;
    std::optional<int> maximum;
    for (qint64 n = 1; n <= count; ++n) {
        // The sum is the same at every section; it is read once.
        if (!maximum) {
            maximum = barMaximum(section, medium);
            grid->reserveRows(qint64(*maximum) + 1);
        }
        c.Bar->setMax(*maximum);
        began = true;

        // A record file that cannot be opened is passed over.
        RecordFile file;
        if (!file.open(recordPath(section, n)))
            continue;
        std::optional<RowWriter> writer;
        BarStepper bar(c.Bar);
        file.setBlockHook([&] {
            bar.flush();
            LongWork::keepAlive();
        });
        file.forEachLine([&](QByteArrayView line) {
            if (!writer) {
                // Every record writes the same columns, widths and headers;
                // a listing that adds no row leaves them as they were.
                if (!headersWritten) {
                    headersWritten = true;
                    grid->setCols(4);
                    for (int col = 0; col < 4; ++col)
                        grid->setColWidth(col, NormalWidths[size_t(col)]);
                    grid->setTextMatrix(0, 0, QStringLiteral("Název:"));
                    grid->setTextMatrix(0, 1, QStringLiteral("Číslo ZK:"));
                    grid->setTextMatrix(0, 2, column2Header);
                    grid->setTextMatrix(0, 3, QStringLiteral("Sekce:"));
                }
                writer.emplace(grid, sectionName(section, n));
            }
            writer->add(line);
            bar.step();
            return true;
        });
        bar.flush();
        if (writer)
            c.lblPolozek->setText(QString::number(grid->Rows() - 1));
    }

    // Alignment of every row, the header row included, then the sort. A
    // table that never had a row listed into it may still have its first
    // three columns only; the fourth is then left out.
    const int rows = grid->Rows();
    const int cols = std::min(grid->Cols(), 4);
    static constexpr int alignment[4] = {1, 4, 4, 1};
    for (int r = 0; r < rows; ++r) {
        if ((r & 0xFFF) == 0)
            LongWork::keepAlive();
        grid->setRow(r);
        for (int col = 0; col < cols; ++col) {
            grid->setCol(col);
            grid->setCellAlignment(alignment[col]);
        }
        grid->setCol(0);
    }
    grid->setSort(1);

    c.lblNenalezeno->hide();
    grid->show();
    c.lblPolozek->show();
    c.lblPolozeks->setText(QStringLiteral("Celkem položek:"));
    c.lblPolozeks->show();
    c.Bar->setValue(0);
    c.Bar->hide();
    sizeResults(c, countOf(c.lblPolozek->text()));
    return began;
}

} // namespace search
