// The parts of the results table that the searches and the listing share:
// reading a section's record file into it, the hit steps, the closing steps
// and the table's height.
#include "search/search_steps.h"

#include "app/Grid.h"
#include "app/LongWork.h"
#include "app/controls.h"
#include "catalogue/codepage.h"
#include "catalogue/paths.h"
#include "catalogue/records.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace search::detail {

namespace {

// Length of the part of line that holds its first three fields, and how
// many tabs that part holds.
qsizetype firstThreeFields(QByteArrayView line, int *tabs)
{
    const char *begin = line.data();
    const char *end = begin + line.size();
    const char *p = begin;
    for (int field = 0; field < 3; ++field) {
        const void *tab = std::memchr(p, '\t', size_t(end - p));
        if (!tab) {
            *tabs = field;
            return line.size();
        }
        if (field == 2) {
            *tabs = 2;
            return static_cast<const char *>(tab) - begin;
        }
        p = static_cast<const char *>(tab) + 1;
    }
    *tabs = 2;
    return line.size();
}

} // namespace

Needle::Needle(const QString &text)
{
    bool ok = false;
    bytes = cp1250::encode(text, &ok);
    matchable = ok && !bytes.isEmpty();
}

qint64 sectionCount(const QString &profileSection, const QString &def)
{
    qint64 count = 0;
    if (!browse::wholeNumber(browse::indexValue(profileSection, QStringLiteral("Pocet sekci"), def), &count))
        return 0;
    // Every section costs index reads and an open even where it names no
    // file; a count typed wrong by a few digits must not keep the window
    // busy for hours.
    return std::min(count, MaxSections);
}

QString recordPath(const QString &profileSection, qint64 n)
{
    const QString cesta = browse::indexValue(profileSection, QStringLiteral("Cesta%1").arg(n), QString());
    return Paths::localPath(Paths::appended(cesta));
}

QString sectionName(const QString &profileSection, qint64 n)
{
    return browse::indexValue(profileSection, QStringLiteral("Sekce%1").arg(n), QString());
}

qint64 countOf(const QString &caption)
{
    return caption.trimmed().toLongLong();
}

RowWriter::RowWriter(Grid *grid, const QString &name) : m_grid(grid), m_name(name)
{
    // A name that the stored row can hold as a field of its own goes into
    // the row with it; any other name is written into its cell afterwards.
    bool ok = false;
    m_nameBytes = cp1250::encode(name, &ok);
    m_nameAsBytes = ok && !m_nameBytes.contains('\t');
}

void RowWriter::add(QByteArrayView line)
{
    if (!m_nameAsBytes) {
        m_grid->AddItem(line);
        m_grid->setTextMatrix(m_grid->Rows() - 1, 3, m_name);
        return;
    }
    int tabs = 0;
    const qsizetype length = firstThreeFields(line, &tabs);
    if (m_nameBytes.isEmpty()) {
        m_grid->AddItem(line.first(length));
        return;
    }
    m_buffer.resize(0);
    m_buffer.append(line.data(), length);
    for (int k = tabs; k < 3; ++k)
        m_buffer.append('\t');
    m_buffer.append(m_nameBytes);
    m_grid->AddItem(QByteArrayView(m_buffer));
}

bool searchSection(MenuControls &c, const QString &profileSection, qint64 n, const Needle &needle,
                   const ColumnWidths &widths, const QString &column2Header)
{
    RecordFile file;
    if (!file.open(recordPath(profileSection, n)))
        return false;
    if (!needle.matchable)
        return true;
    file.setBlockHook(&LongWork::keepAlive);

    Grid *grid = c.Hledat;
    // The section's name is read at its first hit, so that a section without
    // hits costs no index read.
    std::optional<RowWriter> writer;
    qint64 hits = 0;
    const bool readToEnd = file.forEachLineContaining(needle.bytes, [&](QByteArrayView line) {
        if (!writer)
            writer.emplace(grid, sectionName(profileSection, n));
        writer->add(line);
        ++hits;
        return true;
    });
    if (hits == 0)
        return readToEnd;

    // The hit steps. Each hit writes the same headers, widths and bold cells
    // and adds one to the count, so doing it once for the section's hits
    // leaves the table as they would.
    grid->setCols(4);
    for (int col = 0; col < 4; ++col)
        grid->setColWidth(col, widths[size_t(col)]);
    grid->setTextMatrix(0, 0, QStringLiteral("Název článku:"));
    grid->setTextMatrix(0, 1, QStringLiteral("Číslo ZK:"));
    grid->setTextMatrix(0, 2, column2Header);
    grid->setTextMatrix(0, 3, QStringLiteral("Sekce:"));
    grid->setRow(0);
    grid->setCol(1);
    grid->setCellFontBold(true);
    grid->setCol(0);
    grid->setCellFontBold(true);
    grid->setCol(2);
    grid->setCellFontBold(true);
    c.lblPolozek->setText(QString::number(countOf(c.lblPolozek->text()) + hits));
    c.lblPolozek->show();
    c.lblPolozeks->setText(QStringLiteral("Nalezeno položek:"));
    c.lblPolozeks->show();
    return readToEnd;
}

void closeSearch(MenuControls &c, Ending ending)
{
    Grid *grid = c.Hledat;
    const int centred = ending == Ending::Normal ? 4 : 1;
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
