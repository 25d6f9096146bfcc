/*
 * Implements the cells of a grid as a Qt table model over a RowStore, with grid row r shown as
 * model row r - 1 and the header row served through horizontal headerData. Added rows and changed
 * cells reach views lazily: setRows and the cell setters only change the store and mark rows or
 * the header dirty, and a queued flush later reports new rows in batches and all changes in one
 * dataChanged. Removing rows, changing columns, swapping and reordering wrap the store change in
 * begin/end calls, so views hear of them at once. Format bits live in the store for columns below
 * RowStore::BitColumns and in m_extraFormat, keyed by cellKey, for the rest.
 */
#include "controls/GridModel.h"

#include <algorithm>

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex &parent) const
{
    // Returns m_reported, not rows() - 1, so views see only rows that a flush has announced.
    return parent.isValid() ? 0 : m_reported;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : cols();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_reported || index.column() >= cols())
        return {};
    // Skips the header: model row 0 is grid row 1.
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return shownText(row, index.column());
    case Qt::TextAlignmentRole:
        return int(isCentred(row, index.column()) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::FontRole:
        if (m_hasFont && isBold(row, index.column()))
            return m_boldFont;
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        // Numbers the data rows from 1, which matches their grid row number.
        if (role == Qt::DisplayRole && section >= 0 && section < m_reported)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= cols())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownText(0, section);
    case Qt::AccessibleTextRole: {
        // A reader hears the header without its colon ("Číslo ZK"), which
        // it would spell out; the painted text keeps it.
        QString text = shownText(0, section);
        return text.remove(QLatin1Char(':')).simplified();
    }
    case Qt::TextAlignmentRole:
        return int(isCentred(0, section) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::FontRole:
        // Without a set font, views use their own; once set, the header gets the plain or bold
        // form explicitly.
        if (!m_hasFont)
            return {};
        return isBold(0, section) ? m_boldFont : m_font;
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// --- rows and columns ------------------------------------------------------

void GridModel::setRows(int n)
{
    n = std::max(n, 1);
    const int current = rows();
    if (n == current)
        return;
    // Growing only changes the store; views learn of the rows in a later flush.
    if (n > current) {
        m_store.setRows(n);
        scheduleFlush();
        return;
    }

    // With 9 reported data rows, setRows(4) leaves 3 data rows and removes model rows 3 .. 8; rows
    // never reported need no removal signal.
    const int dataRows = n - 1;
    const bool viewsKnowRemovedRows = dataRows < m_reported;
    if (viewsKnowRemovedRows)
        beginRemoveRows(QModelIndex(), dataRows, m_reported - 1);
    m_store.setRows(n);
    for (auto it = m_extraFormat.begin(); it != m_extraFormat.end();) {
        // The high 32 bits of a key are the grid row.
        if (int(it.key() >> 32) >= n)
            it = m_extraFormat.erase(it);
        else
            ++it;
    }
    // Clips the dirty range to the rows that remain; it may become empty (first > last).
    m_dirtyLast = std::min(m_dirtyLast, dataRows - 1);
    if (viewsKnowRemovedRows) {
        // Set before endRemoveRows so rowCount already matches when views react.
        m_reported = dataRows;
        endRemoveRows();
    }
}

void GridModel::setCols(int n)
{
    n = std::clamp(n, 1, MaxCols);
    const int current = cols();
    if (n == current)
        return;
    if (n > current) {
        beginInsertColumns(QModelIndex(), current, n - 1);
        m_store.setCols(n);
        endInsertColumns();
        return;
    }

    beginRemoveColumns(QModelIndex(), n, current - 1);
    m_store.setCols(n);
    for (auto it = m_extraFormat.begin(); it != m_extraFormat.end();) {
        // The low 32 bits of a key are the column.
        if (int(it.key() & 0xFFFFFFFFu) >= n)
            it = m_extraFormat.erase(it);
        else
            ++it;
    }
    endRemoveColumns();
}

// --- cells -------------------------------------------------------------------

void GridModel::setText(int row, int col, const QString &text)
{
    // Reports the row only when changeText returns true.
    if (m_store.changeText(row, col, text))
        cellChanged(row);
}

quint8 GridModel::formatOf(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return 0;
    // An absent hash entry means no format bits.
    if (col < RowStore::BitColumns)
        return m_store.cellBits(row, col);
    return m_extraFormat.value(cellKey(row, col), 0);
}

void GridModel::setFormatBit(int row, int col, quint8 bit, bool on)
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return;
    const quint8 old = formatOf(row, col);
    const quint8 format = on ? quint8(old | bit) : quint8(old & ~bit);
    if (format == old)
        return;
    // The hash keeps only nonzero formats; clearing the last bit drops the entry.
    if (col < RowStore::BitColumns)
        m_store.setCellBits(row, col, format);
    else if (format)
        m_extraFormat.insert(cellKey(row, col), format);
    else
        m_extraFormat.remove(cellKey(row, col));
    cellChanged(row);
}

bool GridModel::isCentred(int row, int col) const
{
    // Column-wide centring applies to data rows only; columns beyond the vector's length keep
    // their own format.
    if (row > 0 && row < rows() && col >= 0 && size_t(col) < m_centredColumns.size() &&
        m_centredColumns[size_t(col)])
        return true;
    return formatOf(row, col) & Centred;
}

void GridModel::setCentredColumns(std::vector<bool> centred)
{
    if (centred == m_centredColumns)
        return;
    m_centredColumns = std::move(centred);
    // Every reported row is marked dirty; unreported rows show the new alignment when inserted.
    if (m_reported > 0) {
        m_dirtyFirst = 0;
        m_dirtyLast = m_reported - 1;
        scheduleFlush();
    }
}

void GridModel::setCentred(int row, int col, bool centred)
{
    setFormatBit(row, col, Centred, centred);
}

bool GridModel::isBold(int row, int col) const
{
    return formatOf(row, col) & Bold;
}

void GridModel::setBold(int row, int col, bool bold)
{
    setFormatBit(row, col, Bold, bold);
}

void GridModel::setFont(const QFont &font)
{
    m_font = font;
    m_boldFont = font;
    m_boldFont.setBold(true);
    m_hasFont = true;
    m_headerDirty = true;
    if (m_reported > 0) {
        m_dirtyFirst = 0;
        m_dirtyLast = m_reported - 1;
    }
    scheduleFlush();
}

// --- reporting to views ------------------------------------------------------

void GridModel::cellChanged(int row)
{
    if (row == 0) {
        m_headerDirty = true;
    } else if (row - 1 < m_reported) {
        // Rows not yet reported reach views with their present text anyway.
        if (m_dirtyFirst > m_dirtyLast) {
            // An empty range is replaced, not widened: after a flush, changing grid row 5 gives 4
            // .. 4, then row 2 gives 1 .. 4.
            m_dirtyFirst = m_dirtyLast = row - 1;
        } else {
            m_dirtyFirst = std::min(m_dirtyFirst, row - 1);
            m_dirtyLast = std::max(m_dirtyLast, row - 1);
        }
    } else {
        return;
    }
    scheduleFlush();
}

void GridModel::scheduleFlush()
{
    // One queued flush at a time; later changes in the same event merge into it.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_flushQueued = false;
            flush();
        },
        Qt::QueuedConnection);
}

void GridModel::flush()
{
    const int dataRows = rows() - 1;
    if (dataRows > m_reported) {
        // Views take a new row in about a tenth of a microsecond: many rows
        // reach them a million at a time, with the window's events handled
        // in between.
        constexpr int Batch = 1 << 20;
        // With 3,000,000 data rows and none reported, this reports model rows 0 .. 1,048,575 and
        // schedules the next batch.
        const int last = std::min(dataRows, m_reported + Batch) - 1;
        beginInsertRows(QModelIndex(), m_reported, last);
        m_reported = last + 1;
        endInsertRows();
        // Rescheduling instead of looping lets the window handle events between batches.
        if (m_reported < dataRows)
            scheduleFlush();
    }
    if (m_dirtyFirst <= m_dirtyLast) {
        const int first = m_dirtyFirst;
        // Changed rows beyond those reported reach views with their insertion instead.
        const int last = std::min(m_dirtyLast, m_reported - 1);
        m_dirtyFirst = 0;
        m_dirtyLast = -1;
        if (first <= last)
            emit dataChanged(index(first, 0), index(last, cols() - 1));
    }
    if (m_headerDirty) {
        m_headerDirty = false;
        emit headerDataChanged(Qt::Horizontal, 0, cols() - 1);
    }
}

void GridModel::swapDataRows(RowStore &other)
{
    // Views drop every reported row before the swap, so they never read new rows under the old
    // count.
    if (m_reported > 0) {
        beginRemoveRows(QModelIndex(), 0, m_reported - 1);
        m_store.swapDataRows(other);
        m_reported = 0;
        endRemoveRows();
    } else {
        m_store.swapDataRows(other);
    }
    // The format of the data rows' cells went with them; only the header
    // row's stays.
    for (auto it = m_extraFormat.begin(); it != m_extraFormat.end();) {
        // Row 0 keys are the header's and stay.
        if ((it.key() >> 32) != 0)
            it = m_extraFormat.erase(it);
        else
            ++it;
    }
    m_dirtyFirst = 0;
    m_dirtyLast = -1;
    // Reports the first batch of the new rows and any header change now.
    flush();
}

void GridModel::takeReordered(RowStore::Reordered &&rows)
{
    // Reports pending rows and changed cells first, so the layout change covers a settled view.
    flush();
    emit layoutAboutToBeChanged();
    m_store.take(std::move(rows));
    emit layoutChanged();
}
