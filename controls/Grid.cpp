#include "controls/Grid.h"

#include "controls/GridModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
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
    explicit GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        painter->fillRect(rect, HeaderFace);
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
            painter->setFont(font.isValid() ? font.value<QFont>() : this->font());
            const QVariant alignment = m->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole);
            const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            painter->setPen(CellText);
            const QRect textRect = rect.adjusted(TextMargin, 1, -TextMargin, -1);
            painter->setClipRect(rect.adjusted(1, 1, -1, -1));
            painter->drawText(textRect, flags | Qt::TextSingleLine, text);
        }
        painter->restore();
    }
};

// Styles pick their own grid-line colour (Fusion a shade of the window
// colour); the grid wants the light grey of a flex grid everywhere.
class GridStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(GridLine.rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The row header: hidden, every row one fixed height.
void setUpRowHeader(QHeaderView *rowHeader)
{
    rowHeader->hide();
    rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowHeader->setMinimumSectionSize(Grid::RowPixels);
    rowHeader->setDefaultSectionSize(Grid::RowPixels);
}

// From this many rows on, dropping most of them renews the row header.
constexpr int LargeRowCount = 1 << 16;

} // namespace

Grid::Grid(QWidget *parent, ViewSetUp setUp) : QTableView(parent), m_colTwips(3, DefaultColTwips)
{
    m_model = new GridModel(this);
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
    setScrollBars(0);

    auto *style = new GridStyle;
    style->setParent(this);
    setStyle(style);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, CellBackground);
    pal.setColor(QPalette::Text, CellText);
    setPalette(pal);

    QFont gridFont(QStringLiteral("Liberation Sans"));
    gridFont.setPointSizeF(8.25);
    setFont(gridFont);
    m_model->setFont(font());
}

Grid::~Grid() = default;

void Grid::setUpView()
{
    if (m_viewSetUp)
        return;
    m_viewSetUp = true;
    auto *header = new GridHeader(this);
    setHorizontalHeader(header);
    setModel(m_model);

    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(twipsToPixels(DefaultColTwips));
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setFixedHeight(RowPixels);
    // Widths given before the view was set up.
    for (size_t col = 0; col < m_colTwips.size(); ++col) {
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
    const int headerRows = verticalHeader()->count();
    m_model->setRows(n);
    rowsChanged(headerRows);
}

void Grid::swapDataRows(RowStore &rows)
{
    const int headerRows = verticalHeader()->count();
    m_model->swapDataRows(rows);
    rowsChanged(headerRows);
    // A new filling shows its first row and column at the top left, not the
    // place the rows before it were scrolled to (Escape brings that back
    // through setViewPlace).
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void Grid::rowsChanged(int headerRows)
{
    m_row = std::min(m_row, m_model->rows() - 1);
    // A header view keeps the room of the most rows it ever had (8 bytes a
    // row, which it goes on holding); after most rows of a large table were
    // dropped, a fresh one gives that memory back.
    if (headerRows >= LargeRowCount && verticalHeader()->count() < headerRows / 4) {
        const QHeaderView *old = verticalHeader();
        auto *rowHeader = new QHeaderView(Qt::Vertical, this);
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
    m_colTwips.resize(size_t(m_model->cols()), DefaultColTwips);
    m_col = std::min(m_col, m_model->cols() - 1);
}

QString Grid::TextMatrix(int row, int col) const
{
    return m_model->text(row, col);
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    m_model->setText(row, col, text);
}

int Grid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    return m_colTwips[size_t(col)];
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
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
    if (m_heightTwips >= 0 && height() == m_heightPixels)
        return m_heightTwips;
    return height() * TwipsPerPixel;
}

void Grid::setHeight(int twips)
{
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
    m_columnAlignment = alignment;
    std::vector<bool> centred;
    for (const int a : alignment)
        centred.push_back(a == 4);
    m_model->setCentredColumns(std::move(centred));
}

int Grid::cellAlignment(int row, int col) const
{
    return m_model->isCentred(row, col) ? 4 : 1;
}

bool Grid::cellFontBold(int row, int col) const
{
    return m_model->isBold(row, col);
}

void Grid::setVisible(bool visible)
{
    if (visible) {
        m_model->flush();
        setUpView();
    }
    QTableView::setVisible(visible);
}

Grid::ViewPlace Grid::viewPlace() const
{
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
            place.selectedRow = selected.first().row();
            place.selectedCol = selected.first().column();
        }
    }
    return place;
}

void Grid::setViewPlace(const ViewPlace &place)
{
    QItemSelectionModel *selection = selectionModel();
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
    verticalScrollBar()->setValue(place.vertical);
    horizontalScrollBar()->setValue(place.horizontal);
}

void Grid::keyboardSearch(const QString &) {}

void Grid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && m_model)
        m_model->setFont(font());
    QTableView::changeEvent(event);
}
