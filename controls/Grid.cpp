/*
 * A spreadsheet-like table widget over a GridModel and its RowStore, with row 0 of the store shown
 * as the fixed header and store row i+1 shown as view row i. Properties such as rows, columns,
 * cell text, widths in twips, alignment and bold go straight to the model, while column widths are
 * also kept here so they can be given before the header view exists. Setting up the view can wait
 * until the widget is first shown. Mouse and key handlers build whole-row selections, used for
 * copying and saving, on top of QTableView's single-cell selection. The m_rowsSelected flag and
 * m_anchorRow tie those selections together, and typing jumps to the first row whose first column
 * starts with the typed text.
 */
#include "controls/Grid.h"

#include "catalogue/codepage.h"
#include "controls/GridModel.h"
#include "core/table_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QProxyStyle>
#include <QScrollBar>

#include <algorithm>

namespace {

const QColor CellBackground(255, 255, 255);
const QColor CellText(0, 0, 0);
const QColor GridLine(192, 192, 192);
const QColor HeaderFace(212, 208, 200);
const QColor HeaderLight(255, 255, 255);
const QColor HeaderShadow(128, 128, 128);
constexpr int TextMargin = 3;

// The fixed header row: grey raised cells whose text, alignment and font
// come from the model's header data.
class GridHeader : public QHeaderView
{
public:
    // m_grid is kept so the header can ask which column the rows are sorted by and in which
    // direction.
    explicit GridHeader(Grid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // An invalid rect means there is nothing to paint for this section.
        if (!rect.isValid())
            return;
        // save() pairs with restore() at the end, so the font, pens, brush and clip set here never
        // reach the sections painted after this one.
        painter->save();
        painter->fillRect(rect, HeaderFace);
        // Light lines go along the top and left and grey lines along the right and bottom, so the
        // cell looks raised. The light lines stop one pixel short so the shadow lines own the
        // corners.
        painter->setPen(HeaderLight);
        painter->drawLine(rect.left(), rect.top(), rect.right() - 1, rect.top());
        painter->drawLine(rect.left(), rect.top(), rect.left(), rect.bottom() - 1);
        painter->setPen(HeaderShadow);
        painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

        const QAbstractItemModel *m = model();
        const QString text = m->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const QVariant font = m->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole);
            // A header without its own font or alignment falls back to the header widget's font
            // and to left, vertically centred text.
            painter->setFont(font.isValid() ? font.value<QFont>() : this->font());
            const QVariant alignment = m->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole);
            const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            painter->setPen(CellText);
            // The text keeps TextMargin pixels from each side and one pixel from the top and
            // bottom. The clip stays inside the bevel so long text never paints over the border
            // lines.
            const QRect textRect = rect.adjusted(TextMargin, 1, -TextMargin, -1);
            painter->setClipRect(rect.adjusted(1, 1, -1, -1));
            painter->drawText(textRect, flags | Qt::TextSingleLine, text);
        }
        // The column the rows are sorted by: a small triangle at its right,
        // pointing up for ascending order, down for descending.
        if (m_grid->sortColumn() == logicalIndex && rect.width() > 12) {
            // The arrow spans x to x+6, so it ends TextMargin+1 pixels inside the right edge. The
            // width test above keeps it from covering the left bevel in narrow columns.
            const int x = rect.right() - TextMargin - 7;
            const int y = rect.center().y();
            QPolygon arrow;
            if (m_grid->sortDescending())
                arrow << QPoint(x, y - 2) << QPoint(x + 6, y - 2) << QPoint(x + 3, y + 2);
            else
                arrow << QPoint(x, y + 2) << QPoint(x + 6, y + 2) << QPoint(x + 3, y - 2);
            painter->setClipRect(rect.adjusted(1, 1, -1, -1));
            painter->setPen(CellText);
            painter->setBrush(CellText);
            painter->drawPolygon(arrow);
        }
        painter->restore();
    }

private:
    // This is the grid the header was made for; it also serves as the header's parent widget.
    const Grid *m_grid;
};

// Styles pick their own grid-line colour (Fusion a shade of the window
// colour); the grid wants the light grey of a flex grid everywhere.
class GridStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // The colour goes back as the int form of its RGBA value.
        if (hint == SH_Table_GridLineColor)
            return int(GridLine.rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The row header: hidden, every row one fixed height.
void setUpRowHeader(QHeaderView *rowHeader)
{
    // A fixed size keeps every row at RowPixels, and the minimum size stops the style from making
    // rows taller than that.
    rowHeader->hide();
    rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowHeader->setMinimumSectionSize(Grid::RowPixels);
    rowHeader->setDefaultSectionSize(Grid::RowPixels);
}

// From this many rows on, dropping most of them renews the row header.
constexpr int LargeRowCount = 1 << 16;

} // namespace

// Three columns of DefaultColTwips are there from the start, matching the width vector that
// setCols later resizes.
Grid::Grid(QWidget *parent, ViewSetUp setUp) : QTableView(parent), m_colTwips(3, DefaultColTwips)
{
    m_model = new GridModel(this);
    // With any other ViewSetUp the header and model are attached on the first setVisible(true).
    if (setUp == ViewSetUp::Now)
        setUpView();
    setUpRowHeader(verticalHeader());

    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both scroll bars start off; setScrollBars also keeps m_scrollBars in step with the policies.
    setScrollBars(0);

    auto *style = new GridStyle;
    style->setParent(this);
    // The proxy is parented to the grid, so it lives as long as the grid does.
    setStyle(style);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, CellBackground);
    pal.setColor(QPalette::Text, CellText);
    setPalette(pal);

    QFont gridFont(QStringLiteral("Liberation Sans"));
    gridFont.setPointSizeF(8.25);
    setFont(gridFont);
    // The model gets the grid's font so the font it reports for cells matches the widget.
    // changeEvent keeps it in step when the font changes later.
    m_model->setFont(font());
}

Grid::~Grid() = default;

void Grid::setUpView()
{
    // Guarded so a second call does not replace the header and model; setVisible calls this on
    // every show.
    if (m_viewSetUp)
        return;
    m_viewSetUp = true;
    auto *header = new GridHeader(this);
    setHorizontalHeader(header);
    // The model is attached only here, so a grid that was never shown has no selection model. The
    // methods below that need one check for it.
    setModel(m_model);

    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(twipsToPixels(DefaultColTwips));
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    // A click on a header sorts by its column; the header looks the same
    // pressed or not.
    header->setSectionsClickable(true);
    // The click only asks for a sort; the sorted rows come back through applySort.
    connect(header, &QHeaderView::sectionClicked, this, [this](int col) { emit sortRequested(col); });
    header->setSectionsMovable(false);
    header->setFixedHeight(RowPixels);
    // Widths given before the view was set up.
    for (size_t col = 0; col < m_colTwips.size(); ++col) {
        // Widths still at the default already match the header's default section size, so only
        // changed columns are resized.
        if (m_colTwips[col] != DefaultColTwips)
            header->resizeSection(int(col), twipsToPixels(m_colTwips[col]));
    }
}

int Grid::Rows() const
{
    return m_model->rows();
}

void Grid::setRows(int n)
{
    // The header's row count is read before the model changes, so rowsChanged can compare the old
    // size against the new one.
    const int headerRows = verticalHeader()->count();
    const int before = m_model->rows();
    m_model->setRows(n);
    rowsChanged(headerRows);
    // A count that stays the same keeps the sort order, the selection state and the jump index.
    if (m_model->rows() != before)
        newFilling();
}

// Rows filled anew stand in the order they came, with no row selection.
void Grid::newFilling()
{
    // m_generation counts fillings; it is bumped on every new filling.
    ++m_generation;
    m_fillOrder.clear();
    // shrink_to_fit releases the memory of a large earlier filling rather than keeping its
    // capacity.
    m_fillOrder.shrink_to_fit();
    m_rowsSelected = false;
    m_anchorRow = -1;
    m_typed.clear();
    m_jumpPrefixes.clear();
    m_jumpPrefixes.shrink_to_fit();
    // The sort arrow is dropped, and only the header is repainted so it goes away.
    if (m_sortColumn >= 0) {
        m_sortColumn = -1;
        m_sortDescending = false;
        if (m_viewSetUp)
            horizontalHeader()->viewport()->update();
    }
}

void Grid::swapDataRows(RowStore &rows)
{
    const int headerRows = verticalHeader()->count();
    // The model takes the new rows in exchange for the old ones, which end up in rows.
    m_model->swapDataRows(rows);
    rowsChanged(headerRows);
    newFilling();
    // A new filling shows its first row and column at the top left, not the
    // place the rows before it were scrolled to (Escape brings that back
    // through setViewPlace).
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void Grid::rowsChanged(int headerRows)
{
    // With no rows left, m_row becomes -1.
    m_row = std::min(m_row, m_model->rows() - 1);
    // A header view keeps the room of the most rows it ever had (8 bytes a
    // row, which it goes on holding); after most rows of a large table were
    // dropped, a fresh one gives that memory back.
    if (headerRows >= LargeRowCount && verticalHeader()->count() < headerRows / 4) {
        const QHeaderView *old = verticalHeader();
        auto *rowHeader = new QHeaderView(Qt::Vertical, this);
        // The new header keeps the old one's click and highlight settings before setUpRowHeader
        // hides it and fixes the row height.
        rowHeader->setSectionsClickable(old->sectionsClickable());
        rowHeader->setHighlightSections(old->highlightSections());
        setUpRowHeader(rowHeader);
        setVerticalHeader(rowHeader);
    }
}

int Grid::Cols() const
{
    return m_model->cols();
}

void Grid::setCols(int n)
{
    m_model->setCols(n);
    // New columns get the default width. The current column is clamped, and becomes -1 when no
    // columns are left.
    m_colTwips.resize(size_t(m_model->cols()), DefaultColTwips);
    m_col = std::min(m_col, m_model->cols() - 1);
}

QString Grid::TextMatrix(int row, int col) const
{
    return m_model->text(row, col);
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    // A new first-column text in a data row makes the packed prefixes used for typed jumps stale;
    // they are rebuilt on the next keyboardSearch.
    if (row > 0 && col == 0)
        m_jumpPrefixes.clear();
    m_model->setText(row, col, text);
}

int Grid::ColWidth(int col) const
{
    // An out-of-range column reads as width 0, and setting it is ignored.
    if (col < 0 || col >= Cols())
        return 0;
    return m_colTwips[size_t(col)];
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    // A negative width means the default.
    if (twips < 0)
        twips = DefaultColTwips;
    m_colTwips[size_t(col)] = twips;
    if (m_viewSetUp)
        horizontalHeader()->resizeSection(col, twipsToPixels(twips));
}

int Grid::Row() const
{
    return m_row;
}

void Grid::setRow(int r)
{
    // Out-of-range values are ignored, so Row() and Col() keep their last valid value.
    if (r >= 0 && r < Rows())
        m_row = r;
}

int Grid::Col() const
{
    return m_col;
}

void Grid::setCol(int c)
{
    if (c >= 0 && c < Cols())
        m_col = c;
}

int Grid::CellAlignment() const
{
    return cellAlignment(m_row, m_col);
}

void Grid::setCellAlignment(int a)
{
    // Only the value 4 centres the cell; any other value makes it not centred.
    m_model->setCentred(m_row, m_col, a == 4);
}

bool Grid::CellFontBold() const
{
    return cellFontBold(m_row, m_col);
}

void Grid::setCellFontBold(bool b)
{
    m_model->setBold(m_row, m_col, b);
}

int Grid::Height() const
{
    // The twips last given are returned while the pixel height is unchanged, so a value that does
    // not convert exactly to pixels reads back as it was set. After any other resize, pixels are
    // turned back into twips.
    if (m_heightTwips >= 0 && height() == m_heightPixels)
        return m_heightTwips;
    return height() * TwipsPerPixel;
}

void Grid::setHeight(int twips)
{
    // The model is flushed before the resize, as it is before showing and before a jump.
    m_model->flush();
    twips = std::max(twips, 0);
    m_heightTwips = twips;
    m_heightPixels = twipsToPixels(twips);
    resize(width(), m_heightPixels);
}

int Grid::ScrollBars() const
{
    return m_scrollBars;
}

void Grid::setScrollBars(int s)
{
    // Bit 1 gives a horizontal bar when needed and bit 2 an always-shown vertical one. For
    // example, 2 shows only the vertical bar, and 7 is clamped to 3.
    m_scrollBars = std::clamp(s, 0, 3);
    setHorizontalScrollBarPolicy((m_scrollBars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((m_scrollBars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

QString Grid::Tag() const
{
    return m_tag;
}

void Grid::setTag(const QString &t)
{
    m_tag = t;
}

void Grid::setColumnAlignment(const std::vector<int> &alignment)
{
    // Values are kept as given. For example, {1, 4, 1} tells the model that only the middle column
    // is centred.
    m_columnAlignment = alignment;
    std::vector<bool> centred;
    for (const int a : alignment)
        centred.push_back(a == 4);
    m_model->setCentredColumns(std::move(centred));
}

int Grid::cellAlignment(int row, int col) const
{
    // A centred cell reads as 4 and any other cell as 1, the same codes that setCellAlignment
    // takes.
    return m_model->isCentred(row, col) ? 4 : 1;
}

bool Grid::cellFontBold(int row, int col) const
{
    return m_model->isBold(row, col);
}

void Grid::setVisible(bool visible)
{
    if (visible) {
        // The model is flushed and the view set up before the widget shows, so the first paint has
        // the header, the model and all rows in place.
        m_model->flush();
        setUpView();
    }
    QTableView::setVisible(visible);
}

Grid::ViewPlace Grid::viewPlace() const
{
    // Fields that find no current or selected cell keep the defaults of ViewPlace.
    ViewPlace place;
    place.vertical = verticalScrollBar()->value();
    place.horizontal = horizontalScrollBar()->value();
    if (const QItemSelectionModel *selection = selectionModel()) {
        const QModelIndex current = selection->currentIndex();
        if (current.isValid()) {
            place.currentRow = current.row();
            place.currentCol = current.column();
        }
        const QModelIndexList selected = selection->selectedIndexes();
        if (!selected.isEmpty()) {
            // Only the first selected cell is kept, which matches the single-cell selection mode.
            place.selectedRow = selected.first().row();
            place.selectedCol = selected.first().column();
        }
    }
    return place;
}

void Grid::setViewPlace(const ViewPlace &place)
{
    QItemSelectionModel *selection = selectionModel();
    // Before setup there is no selection model and no scroll range to restore into.
    if (!m_viewSetUp || !selection)
        return;
    // The scroll bars' ranges follow the rows now, not at the next layout.
    doItemsLayout();
    const QModelIndex current = m_model->index(place.currentRow, place.currentCol);
    if (current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    const QModelIndex selected = m_model->index(place.selectedRow, place.selectedCol);
    if (selected.isValid())
        selection->select(selected, QItemSelectionModel::ClearAndSelect);
    // The scroll values go last, after doItemsLayout, so the new ranges do not clamp them.
    verticalScrollBar()->setValue(place.vertical);
    horizontalScrollBar()->setValue(place.horizontal);
}

void Grid::keyboardSearch(const QString &search)
{
    // Typed text is folded before matching, as the row beginnings are below, so the two compare as
    // equal byte strings.
    const QByteArray typed = cp1250::encodeFolded(search);
    if (typed.isEmpty())
        return;
    // Keys that come within JumpInterval ms of each other build one prefix; after a longer pause
    // the search starts again from this key.
    if (!m_lastTyped.isValid() || m_lastTyped.elapsed() > JumpInterval)
        m_typed.clear();
    m_lastTyped.start();
    m_typed += typed;
    const RowStore &store = m_model->store();
    // Store row 0 is the header row, so data row i is store row i+1 and view row i.
    const int dataRows = store.rows() - 1;
    // This reads a first-column cell as folded bytes, cut to length. It uses the stored bytes when
    // cellBytes can give them and otherwise encodes the cell's text.
    const auto folded = [&store](int row, qsizetype length) {
        QByteArrayView cell;
        if (store.cellBytes(row, 0, &cell))
            return cp1250::fold(cell.first(std::min(cell.size(), length)));
        return cp1250::encodeFolded(store.text(row, 0, length));
    };
    // The packed prefixes are rebuilt whenever their count differs from the data rows. A filling,
    // a sort or a first-column edit clears them, which forces the rebuild.
    if (m_jumpPrefixes.size() != size_t(dataRows)) {
        m_jumpPrefixes.assign(size_t(dataRows), 0);
        const auto &fold = cp1250::foldTable();
        for (int i = 0; i < dataRows; ++i) {
            QByteArrayView cell;
            quint64 packed = 0;
            if (store.cellBytes(i + 1, 0, &cell)) {
                const auto *bytes = reinterpret_cast<const unsigned char *>(cell.data());
                for (qsizetype k = 0; k < JumpBytes; ++k)
                    packed = (packed << 8) | (k < cell.size() ? fold[bytes[k]] : 0);
            } else {
                const QByteArray start = folded(i + 1, JumpBytes);
                for (qsizetype k = 0; k < JumpBytes; ++k)
                    packed = (packed << 8) | (k < start.size() ? quint8(start[k]) : 0);
            }
            m_jumpPrefixes[size_t(i)] = packed;
        }
    }
    // The typed beginning's first bytes, and the mask of those bytes.
    const qsizetype n = std::min<qsizetype>(m_typed.size(), JumpBytes);
    quint64 want = 0;
    quint64 mask = 0;
    for (qsizetype k = 0; k < JumpBytes; ++k) {
        // For example, typed "ab" gives want = a, b, 0, 0, … and mask = FF, FF, 0, 0, …. Any row
        // whose packed prefix begins with a, b then matches, whatever follows.
        want = (want << 8) | (k < n ? quint8(m_typed[k]) : 0);
        mask = (mask << 8) | (k < n ? 0xFF : 0);
    }
    for (int i = 0; i < dataRows; ++i) {
        if ((m_jumpPrefixes[size_t(i)] & mask) != want)
            continue;
        // The packed prefix covers only JumpBytes bytes. Longer typing is checked in full against
        // the cell, read to the typed length.
        if (m_typed.size() > JumpBytes && folded(i + 1, m_typed.size()) != m_typed)
            continue;
        m_model->flush();
        const QModelIndex index = m_model->index(i, 0);
        if (!index.isValid())
            return;
        // A jump selects one cell, so a row selection ends there and the anchor moves to the row
        // reached.
        m_rowsSelected = false;
        m_anchorRow = i;
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
        // The row is reported as a store row, one above the view row.
        emit jumpedTo(i + 1);
        return;
    }
}

// --- rows a reader selects, copies and saves ---------------------------------

std::vector<int> Grid::selectedRows() const
{
    // Only a selection made by the row handlers counts; a plain cell selection gives no rows.
    std::vector<int> rows;
    const QItemSelectionModel *selection = selectionModel();
    if (!m_rowsSelected || !selection)
        return rows;
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange &range : selection->selection()) {
        // Only ranges spanning every column are whole rows.
        if (range.left() == 0 && range.right() == m_model->cols() - 1)
            ranges.emplace_back(range.top(), range.bottom());
    }
    std::sort(ranges.begin(), ranges.end());
    int next = 0;
    // Overlapping ranges are merged by skipping rows below next. For example, (3,5) and (4,7) give
    // view rows 3 to 7 once each, returned as store rows 4 to 8.
    for (const auto &[top, bottom] : ranges) {
        for (int r = std::max(top, next); r <= bottom; ++r)
            rows.push_back(r + 1);
        next = std::max(next, bottom + 1);
    }
    return rows;
}

std::vector<int> Grid::chosenRows() const
{
    std::vector<int> rows = selectedRows();
    // Without a row selection, the current cell's row is used, so copying works on one row.
    if (rows.empty() && selectionModel() && selectionModel()->currentIndex().isValid())
        rows.push_back(selectionModel()->currentIndex().row() + 1);
    return rows;
}

std::vector<int> Grid::allRows() const
{
    // Every data row is listed as a store row, from 1 to Rows()-1.
    std::vector<int> rows(size_t(Rows() - 1));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i) + 1;
    return rows;
}

void Grid::selectRowRange(int from, int to, bool add)
{
    const QModelIndex first = m_model->index(std::min(from, to), 0);
    const QModelIndex last = m_model->index(std::max(from, to), m_model->cols() - 1);
    if (!first.isValid() || !last.isValid())
        return;
    // With add, the new rows join the rows already selected; otherwise they replace them.
    selectionModel()->select(QItemSelection(first, last),
                             add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
}

void Grid::rowsSelectionMade()
{
    m_rowsSelected = true;
    // The count sent is the number of distinct rows, after overlaps are merged.
    emit rowsSelected(int(selectedRows().size()));
}

void Grid::selectAllRows()
{
    m_model->flush();
    // The model is flushed first, so rowCount includes every row.
    if (!selectionModel() || m_model->rowCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    selectRowRange(0, m_model->rowCount() - 1, false);
    if (!current.isValid())
        selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
    rowsSelectionMade();
}

void Grid::clearRowSelection()
{
    if (!selectionModel())
        return;
    m_rowsSelected = false;
    const QModelIndex current = currentIndex();
    // Ending a row selection leaves just the current cell selected, as a plain click would.
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
}

void Grid::copyRows()
{
    const std::vector<int> rows = chosenRows();
    if (rows.empty())
        return;
    // The clipboard takes ownership of the data. The rows go as tab-separated text and as HTML, so
    // a paste can use either one.
    auto *mime = new QMimeData;
    mime->setText(QString::fromUtf8(tabletext::text(m_model->store(), rows, tabletext::Format::Tsv)));
    mime->setHtml(tabletext::html(m_model->store(), rows));
    QApplication::clipboard()->setMimeData(mime);
    emit rowsCopied(int(rows.size()));
}

void Grid::applySort(columnsort::Result &&sorted, RowStore::Reordered &&rows, int col, bool descending)
{
    // The model takes the rows in their new order. fillOrder keeps the order the rows were filled
    // in.
    m_model->takeReordered(std::move(rows));
    m_fillOrder = std::move(sorted.fillOrder);
    // The row order changed, so the jump index no longer matches the rows; it is rebuilt on the
    // next typed jump.
    m_jumpPrefixes.clear();
    m_sortColumn = col;
    m_sortDescending = descending;
    m_rowsSelected = false;
    m_anchorRow = -1;
    if (m_viewSetUp)
        horizontalHeader()->viewport()->update();
    // The rows in their new order from the top, the current cell on the
    // first of them in the sorted column.
    if (QItemSelectionModel *selection = selectionModel()) {
        const QModelIndex top = m_model->index(0, col);
        if (top.isValid())
            selection->setCurrentIndex(top, QItemSelectionModel::ClearAndSelect);
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
}

QItemSelectionModel::SelectionFlags Grid::selectionCommand(const QModelIndex &index,
                                                           const QEvent *event) const
{
    // The base class decides the command. The flag is changed through const_cast because this
    // override is const.
    const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    // A plain click or move selects the one cell it reaches: a row
    // selection ends.
    if (command & QItemSelectionModel::Clear)
        const_cast<Grid *>(this)->m_rowsSelected = false;
    return command;
}

void Grid::mousePressEvent(QMouseEvent *event)
{
    // The flag is reset on each press. When set, it tells the move and release handlers that this
    // press was handled here.
    m_ownMousePress = false;
    const QModelIndex index = indexAt(event->position().toPoint());
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Shift or Ctrl with the left button builds row selections here, so QTableView never sees the
    // press.
    if (index.isValid() && event->button() == Qt::LeftButton && mods) {
        m_ownMousePress = true;
        const QModelIndex current = currentIndex();
        if (mods & Qt::ShiftModifier) {
            // A missing or stale anchor falls back to the current row, or to the clicked row.
            if (m_anchorRow < 0 || m_anchorRow >= m_model->rowCount())
                m_anchorRow = current.isValid() ? current.row() : index.row();
            // Shift selects from the anchor to the clicked row, replacing the earlier rows, or
            // adding to them when Ctrl is also held.
            selectRowRange(m_anchorRow, index.row(), mods & Qt::ControlModifier);
        } else {
            // Ctrl alone first turns a plain cell selection into its whole row, so the toggle
            // below adds to that row.
            if (!m_rowsSelected && current.isValid())
                selectRowRange(current.row(), current.row(), false);
            // Toggle adds the clicked row, or removes it when it is already selected. The clicked
            // row becomes the new anchor.
            selectionModel()->select(QItemSelection(m_model->index(index.row(), 0),
                                                    m_model->index(index.row(), m_model->cols() - 1)),
                                     QItemSelectionModel::Toggle);
            m_anchorRow = index.row();
        }
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        rowsSelectionMade();
        event->accept();
        return;
    }
    // A right click on a selected row keeps the selection for the context
    // menu.
    if (index.isValid() && event->button() == Qt::RightButton && m_rowsSelected &&
        selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        // The press is swallowed so the base class does not reduce the selection to the clicked
        // cell before the context menu opens.
        m_ownMousePress = true;
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    // A plain click moves the anchor to the row it reached.
    if (event->button() == Qt::LeftButton && currentIndex().isValid())
        m_anchorRow = currentIndex().row();
}

void Grid::mouseMoveEvent(QMouseEvent *event)
{
    // A drag after a press handled here is ignored, so the base class does not sweep a cell
    // selection over the rows.
    if (m_ownMousePress && (event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent *event)
{
    // The release that ends a press handled here is swallowed too, and the flag is cleared.
    if (m_ownMousePress) {
        m_ownMousePress = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    // The select-all and copy sequences come first, so the base table's own handling of them never
    // runs.
    if (event == QKeySequence::SelectAll) {
        selectAllRows();
        return;
    }
    if (event == QKeySequence::Copy) {
        copyRows();
        return;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_S) {
        emit saveRequested();
        return;
    }
    // Escape clears only a row selection; otherwise it goes on to the base class.
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && m_rowsSelected) {
        clearRowSelection();
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        const QModelIndex current = currentIndex();
        QRect cell = current.isValid() ? visualRect(current) : QRect();
        // If the current cell is off screen or missing, the menu opens at the top left of the
        // viewport.
        if (!cell.isValid() || !viewport()->rect().intersects(cell))
            cell = QRect(0, 0, 1, 1);
        showContextMenu(viewport()->mapToGlobal(cell.bottomLeft()));
        return;
    }
    // Ctrl+Shift+1 .. 4 sort by the first four columns (the digits' keys,
    // or what they give with Shift on a layout where they need none).
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        static constexpr int shifted[] = {Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar};
        for (int col = 0; col < 4; ++col) {
            // A digit needs its column to exist. For example, Ctrl+Shift+3 sorts by the third
            // column only when there are at least three columns.
            if ((key == Qt::Key_1 + col || key == shifted[col]) && col < Cols()) {
                emit sortRequested(col);
                return;
            }
        }
    }
    // Shift with a move of rows widens the row selection from where it
    // began to the row reached.
    const bool rowMove = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                         key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
    // Alt or Meta with the move leaves it to the base class.
    if (rowMove && (mods & Qt::ShiftModifier) && !(mods & (Qt::AltModifier | Qt::MetaModifier)) &&
        selectionModel()) {
        CursorAction action = MoveUp;
        switch (key) {
        case Qt::Key_Up:
            action = MoveUp;
            break;
        case Qt::Key_Down:
            action = MoveDown;
            break;
        case Qt::Key_PageUp:
            action = MovePageUp;
            break;
        case Qt::Key_PageDown:
            action = MovePageDown;
            break;
        case Qt::Key_Home:
            action = MoveHome;
            break;
        default:
            action = MoveEnd;
            break;
        }
        const QModelIndex current = currentIndex();
        // The move is worked out without Shift, so the base class only finds the cell to reach and
        // selects nothing itself.
        const QModelIndex next = moveCursor(action, mods & ~Qt::ShiftModifier);
        if (next.isValid()) {
            // As with Shift-clicks, a missing or stale anchor falls back to the current row, or to
            // the row reached.
            if (m_anchorRow < 0 || m_anchorRow >= m_model->rowCount())
                m_anchorRow = current.isValid() ? current.row() : next.row();
            // The rows from the anchor to the row reached replace any earlier ones. Moving back
            // toward the anchor shrinks the selection.
            selectRowRange(m_anchorRow, next.row(), false);
            selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
            scrollTo(next);
            rowsSelectionMade();
        }
        return;
    }
    // Sideways within a row selection the current cell moves, the rows stay.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && mods == Qt::ShiftModifier && m_rowsSelected) {
        const QModelIndex next = moveCursor(key == Qt::Key_Left ? MoveLeft : MoveRight, Qt::NoModifier);
        if (next.isValid()) {
            selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
            scrollTo(next);
        }
        return;
    }
    QTableView::keyPressEvent(event);
    // A plain move outside a row selection sets the anchor where the current cell lands, ready for
    // the next Shift selection.
    if (!(mods & Qt::ShiftModifier) && currentIndex().isValid() && !m_rowsSelected)
        m_anchorRow = currentIndex().row();
}

void Grid::contextMenuEvent(QContextMenuEvent *event)
{
    showContextMenu(event->globalPos());
    event->accept();
}

void Grid::showContextMenu(const QPoint &globalPos)
{
    // WA_DeleteOnClose frees the menu once it closes, so each right click makes a new one.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(QStringLiteral("Kopírovat řádky"), this, &Grid::copyRows);
    copy->setShortcut(QKeySequence::Copy);
    // Copy needs a chosen row, while select-all and save need at least one data row below the
    // header row.
    copy->setEnabled(!chosenRows().empty());
    QAction *all = menu->addAction(QStringLiteral("Vybrat vše"), this, &Grid::selectAllRows);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(Rows() > 1);
    QAction *save = menu->addAction(QStringLiteral("Uložit jako…"), this, &Grid::saveRequested);
    save->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_S));
    save->setEnabled(Rows() > 1);
    // The menu's own keys work while it shows; the table's shortcuts are
    // shown beside the entries only.
    for (QAction *action : menu->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
    menu->popup(globalPos);
}

void Grid::changeEvent(QEvent *event)
{
    // The model is checked for null before it gets the new font. This keeps the font the model
    // reports for cells in step with the widget's font.
    if (event->type() == QEvent::FontChange && m_model)
        m_model->setFont(font());
    QTableView::changeEvent(event);
}
