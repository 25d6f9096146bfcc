/*
 * Keeps a grid's cells in a compact form and serves them to Qt views, with a sort that can run off
 * the main thread. Each Row record points either at its tab-joined windows-1250 bytes, appended
 * into large shared blocks, or at a string list for text the bytes cannot hold. Freed bytes are
 * counted as waste and the blocks are rebuilt once waste outweighs live data. Edits only mark rows
 * dirty and queue one flush, which announces new rows and changed cells to views in bulk. A sort
 * packs each row's first-level key into fixed 16-byte items, sorts those, and then swaps in the
 * reordered Row records on the calling thread.
 */
#include "app/GridModel.h"

#include "app/GridSortKey.h"
#include "app/LongWork.h"
#include "catalogue/codepage.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

// A row in the sort: 16 bytes of its key at a time, as two big-endian
// words, zero-padded past the key's end. Key bytes are never 0 in a text key,
// and a number key is 9 bytes long, so a chunk ending in 0 holds a key's end.
struct GridSortItem
{
    // The first byte of the key sits in the most significant byte of high. Comparing high and then
    // low as unsigned integers therefore orders items exactly as a bytewise comparison of their
    // first 16 key bytes would.
    quint64 high;
    quint64 low;
    quint32 restOffset; // key bytes from the 17th on, in the rest buffer
    quint32 restLength;
    quint32 row;
};

namespace {

// Each storage block holds 1 MiB unless one line is longer. The same size scales the waste
// threshold in compactIfWasteful.
constexpr quint32 ChunkSize = 1 << 20;

// Length of the part of line that holds its first cols fields.
qsizetype lengthOfFields(QByteArrayView line, int cols)
{
    // An empty line stores nothing, whatever cols is.
    if (line.isEmpty())
        return 0;
    const char *begin = line.data();
    const char *end = begin + line.size();
    const char *p = begin;
    // Finding the tab that ends field cols - 1 gives the length. For "a\tb\tc" with cols 2, the
    // first tab is at 1 and the second at 3, so the result is 3, which keeps "a\tb". A line with
    // fewer tabs is kept whole.
    for (int field = 0; field < cols; ++field) {
        p = static_cast<const char *>(std::memchr(p, '\t', size_t(end - p)));
        if (!p)
            return line.size();
        if (field + 1 == cols)
            return p - begin;
        ++p;
    }
    return line.size();
}

// Where field col of line begins and ends; false when the line has fewer
// fields. An empty line has one empty field.
bool findField(QByteArrayView line, int col, qsizetype *begin, qsizetype *end)
{
    if (line.isEmpty()) {
        *begin = *end = 0;
        return col == 0;
    }
    const char *data = line.data();
    const char *stop = data + line.size();
    const char *p = data;
    // Skips col tabs. For "a\t\tc" with col 1, p ends at 2, and the next tab is also at 2, so the
    // field is the empty range 2..2.
    for (int field = 0; field < col; ++field) {
        p = static_cast<const char *>(std::memchr(p, '\t', size_t(stop - p)));
        if (!p)
            return false;
        ++p;
    }
    const char *tab = static_cast<const char *>(std::memchr(p, '\t', size_t(stop - p)));
    *begin = p - data;
    *end = tab ? tab - data : line.size();
    return true;
}

QByteArrayView fieldOf(QByteArrayView line, int col)
{
    qsizetype begin = 0;
    qsizetype end = 0;
    // A field past the line's end reads as an empty view, the same as an empty field.
    if (line.isEmpty() || !findField(line, col, &begin, &end))
        return {};
    return line.sliced(begin, end - begin);
}

int fieldCount(QByteArrayView line)
{
    // Counts fields the way findField does, so an empty line counts 1.
    return 1 + int(std::count(line.begin(), line.end(), '\t'));
}

void loadChunk(GridSortItem &item, const unsigned char *bytes, qsizetype length)
{
    quint64 words[2] = {0, 0};
    // Bytes past length shift in as zeros. Three bytes 0x41 0x42 0x43 give high 0x4142430000000000
    // and low 0. With length 0 the bytes pointer is never read, so it may be null.
    for (qsizetype k = 0; k < 16; ++k)
        words[k / 8] = (words[k / 8] << 8) | (k < length ? bytes[k] : 0u);
    item.high = words[0];
    item.low = words[1];
}

bool chunkLess(const GridSortItem &a, const GridSortItem &b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool sameChunk(const GridSortItem &a, const GridSortItem &b)
{
    return a.high == b.high && a.low == b.low;
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Slot 0 of m_wide belongs to the header row, which is always Wide. setRows(1) keeps exactly
    // this slot.
    m_wide.push_back(QStringList());
    Row header;
    header.flags = Wide;
    header.chunk = 0;
    m_rows.push_back(header);
}

GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex &parent) const
{
    // Counts only the data rows already announced by flush, not rows() - 1, so rows appended since
    // then stay out of views until the next flush.
    return parent.isValid() ? 0 : m_reported;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_reported || index.column() >= m_cols)
        return {};
    // Model row r is grid row r + 1, because grid row 0 is the header.
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::TextAlignmentRole:
        return int(isCentred(row, index.column()) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::FontRole:
        // Cells that are not bold return no font, so the view's own font applies to them.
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
        // Data rows are numbered from 1 in the vertical header.
        if (role == Qt::DisplayRole && section >= 0 && section < m_reported)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_cols)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(0, section);
    case Qt::TextAlignmentRole:
        return int(isCentred(0, section) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::FontRole:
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

// --- storage ---------------------------------------------------------------

QByteArrayView GridModel::bytesOf(const Row &row) const
{
    // A Wide row's chunk is an index into m_wide, not a block. An empty row may hold chunk 0 while
    // no blocks exist, so neither case may be read from storage.
    if ((row.flags & Wide) || row.length == 0)
        return {};
    return QByteArrayView(m_chunks[row.chunk].data.get() + row.offset, row.length);
}

void GridModel::store(QByteArrayView bytes, Row &row)
{
    row.length = quint32(bytes.size());
    if (bytes.isEmpty()) {
        row.chunk = 0;
        row.offset = 0;
        return;
    }
    // A new block is opened whenever the last one cannot take the whole line; the unused tail of
    // the old block is not counted as waste. Its capacity is at least the line's length, so a line
    // over 1 MiB gets a block of its own.
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < row.length) {
        Chunk chunk;
        chunk.capacity = std::max(ChunkSize, row.length);
        chunk.data.reset(new char[chunk.capacity]);
        m_chunks.push_back(std::move(chunk));
    }
    Chunk &chunk = m_chunks.back();
    std::memcpy(chunk.data.get() + chunk.used, bytes.data(), bytes.size());
    row.chunk = quint32(m_chunks.size() - 1);
    row.offset = chunk.used;
    chunk.used += row.length;
    m_liveBytes += row.length;
}

void GridModel::dropBytes(const Row &row)
{
    if ((row.flags & Wide) || row.length == 0)
        return;
    m_liveBytes -= row.length;
    Chunk &chunk = m_chunks[row.chunk];
    // The bytes written last can be taken back; others become waste.
    if (row.chunk + 1 == m_chunks.size() && row.offset + row.length == chunk.used)
        chunk.used = row.offset;
    else
        m_deadBytes += row.length;
}

// bytes may point into the storage blocks: it is copied before the row's
// old bytes are given up.
void GridModel::replaceBytes(Row &row, QByteArrayView bytes)
{
    // Without the copy, a rewound block could be written over the very bytes being read.
    const QByteArray copy = bytes.toByteArray();
    dropBytes(row);
    store(copy, row);
    compactIfWasteful();
}

void GridModel::compactIfWasteful()
{
    // Compaction needs at least 8 MiB of waste, and also waste no smaller than the live data. With
    // 10 MiB dead and 4 MiB live it runs; with 10 MiB dead and 12 MiB live it waits.
    if (m_deadBytes < qint64(8) * ChunkSize || m_deadBytes < m_liveBytes)
        return;
    std::vector<Chunk> old;
    // The old blocks stay alive until every row has been copied out of them. Rows are repacked in
    // row order into fresh blocks, which brings the live and dead counts back to exact values.
    old.swap(m_chunks);
    m_liveBytes = 0;
    m_deadBytes = 0;
    for (Row &row : m_rows) {
        if ((row.flags & Wide) || row.length == 0)
            continue;
        store(QByteArrayView(old[row.chunk].data.get() + row.offset, row.length), row);
    }
}

quint32 GridModel::newWideRow(QStringList cells)
{
    // Slots freed by released rows are reused before m_wide grows.
    if (!m_freeWide.empty()) {
        const quint32 slot = m_freeWide.back();
        m_freeWide.pop_back();
        m_wide[slot] = std::move(cells);
        return slot;
    }
    m_wide.push_back(std::move(cells));
    return quint32(m_wide.size() - 1);
}

void GridModel::releaseRow(const Row &row)
{
    if (row.flags & Wide) {
        m_wide[row.chunk] = QStringList();
        m_freeWide.push_back(row.chunk);
    } else {
        dropBytes(row);
    }
}

// --- rows and columns ------------------------------------------------------

void GridModel::reserveRows(qint64 n)
{
    // Reserving never shrinks the table and never goes above MaxReservedRows.
    const qint64 wanted = std::min<qint64>(n, MaxReservedRows);
    if (wanted > qint64(m_rows.capacity()))
        m_rows.reserve(size_t(wanted));
}

void GridModel::setRows(int n)
{
    // The header row always remains.
    n = std::max(n, 1);
    const int current = rows();
    if (n == current)
        return;
    if (n > current) {
        // New Row records are empty byte rows, so their cells read as empty. Views learn of them
        // at the next flush.
        m_rows.resize(size_t(n));
        scheduleFlush();
        return;
    }

    const int dataRows = n - 1;
    // Only removed rows that views already know of are announced. For example, n = 5 removes model
    // rows 4 .. m_reported - 1. Rows never reported simply vanish.
    const bool viewsKnowRemovedRows = dataRows < m_reported;
    if (viewsKnowRemovedRows)
        beginRemoveRows(QModelIndex(), dataRows, m_reported - 1);
    // Keeping only the header row frees all byte storage and every string slot except slot 0.
    if (n == 1) {
        m_rows.resize(1);
        m_rows.shrink_to_fit();
        m_chunks.clear();
        m_liveBytes = 0;
        m_deadBytes = 0;
        m_wide.resize(1);
        m_freeWide.clear();
    } else {
        // Releasing from the last row backwards lets rows that were stored in order be taken back
        // from the end of the last block instead of being counted as waste.
        for (int r = current - 1; r >= n; --r)
            releaseRow(m_rows[size_t(r)]);
        m_rows.resize(size_t(n));
        compactIfWasteful();
    }
    for (auto it = m_extraFormat.begin(); it != m_extraFormat.end();) {
        // The high word of a cell key is the grid row.
        if (int(it.key() >> 32) >= n)
            it = m_extraFormat.erase(it);
        else
            ++it;
    }
    // Dirty marks on removed rows are dropped. If m_dirtyFirst now exceeds m_dirtyLast, the range
    // counts as empty.
    m_dirtyLast = std::min(m_dirtyLast, dataRows - 1);
    if (viewsKnowRemovedRows) {
        m_reported = dataRows;
        endRemoveRows();
    }
}

void GridModel::setCols(int n)
{
    n = std::clamp(n, 1, MaxCols);
    if (n == m_cols)
        return;
    if (n > m_cols) {
        // Existing rows are left as they are; their missing fields read as empty in the new
        // columns.
        beginInsertColumns(QModelIndex(), m_cols, n - 1);
        m_cols = n;
        endInsertColumns();
        return;
    }

    beginRemoveColumns(QModelIndex(), n, m_cols - 1);
    // Two format bits per column. For n = 3 the mask is (1 << 6) - 1, which keeps columns 0 to 2.
    // For n of 8 or more, every in-record column survives.
    const quint16 keptFormat = n >= RowFormatColumns ? quint16(0xFFFF) : quint16((1u << (2 * n)) - 1);
    for (Row &row : m_rows) {
        row.format &= keptFormat;
        if (row.flags & Wide) {
            QStringList &cells = m_wide[row.chunk];
            if (cells.size() > n)
                cells.resize(n);
        } else if (row.length) {
            // Only the length is cut, in place. For "a\tb\tc" cut to 2 columns, 3 bytes stay live
            // and 2 become dead.
            const auto kept = quint32(lengthOfFields(bytesOf(row), n));
            // The cut-off tail stays where it is, unused.
            m_liveBytes -= row.length - kept;
            m_deadBytes += row.length - kept;
            row.length = kept;
        }
    }
    for (auto it = m_extraFormat.begin(); it != m_extraFormat.end();) {
        // The low word of a cell key is the column.
        if (int(it.key() & 0xFFFFFFFFu) >= n)
            it = m_extraFormat.erase(it);
        else
            ++it;
    }
    m_cols = n;
    endRemoveColumns();
    // Runs after the views have heard of the change, because it may move every row's bytes.
    compactIfWasteful();
}

void GridModel::appendLine(QByteArrayView cp1250Line)
{
    Row row;
    // Fields past the last column are cut before storing, so stored lines never hold more than
    // m_cols fields.
    store(cp1250Line.first(lengthOfFields(cp1250Line, m_cols)), row);
    m_rows.push_back(row);
    scheduleFlush();
}

void GridModel::appendLine(const QString &line)
{
    // Text that windows-1250 can hold takes the compact byte path, split at its tabs. Any other
    // line becomes a Wide row.
    if (cp1250::canEncode(line)) {
        appendLine(QByteArrayView(cp1250::encode(line)));
        return;
    }
    QStringList cells = line.split(QLatin1Char('\t'));
    if (cells.size() > m_cols)
        cells.resize(m_cols);
    Row row;
    row.flags = Wide;
    row.chunk = newWideRow(std::move(cells));
    m_rows.push_back(row);
    scheduleFlush();
}

// --- cells -------------------------------------------------------------------

QString GridModel::text(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return QString();
    const Row &r = m_rows[size_t(row)];
    // A Wide row may hold fewer strings than columns; value() yields an empty string for the
    // missing ones.
    if (r.flags & Wide)
        return m_wide[r.chunk].value(col);
    return cp1250::decode(fieldOf(bytesOf(r), col));
}

void GridModel::setText(int row, int col, const QString &text)
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return;
    Row &r = m_rows[size_t(row)];
    if (r.flags & Wide) {
        QStringList &cells = m_wide[r.chunk];
        // An unchanged cell neither edits the row nor marks it dirty.
        if (cells.value(col) == text)
            return;
        while (cells.size() <= col)
            cells.append(QString());
        cells[col] = text;
        cellChanged(row);
        return;
    }

    const QByteArrayView line = bytesOf(r);
    // A tab would split the cell into two fields, so only tab-free, encodable text stays in bytes.
    if (!text.contains(QLatin1Char('\t')) && cp1250::canEncode(text)) {
        const QByteArray bytes = cp1250::encode(text);
        qsizetype begin = 0;
        qsizetype end = 0;
        QVarLengthArray<char, 256> changed;
        // The field is replaced in place within the line. Line "a\tb" with col 1 set to "xy"
        // becomes "a\txy".
        if (findField(line, col, &begin, &end)) {
            if (QByteArrayView(line.data() + begin, end - begin) == QByteArrayView(bytes))
                return;
            changed.append(line.data(), begin);
            changed.append(bytes.constData(), bytes.size());
            changed.append(line.data() + end, line.size() - end);
        } else {
            // A missing field already reads as empty, so writing empty text into it changes
            // nothing.
            if (bytes.isEmpty())
                return;
            changed.append(line.data(), line.size());
            // Pads with tabs up to the field. Line "a" has 1 field, so writing "xy" to col 2
            // appends two tabs, giving "a\t\txy".
            for (int k = fieldCount(line); k <= col; ++k)
                changed.append('\t');
            changed.append(bytes.constData(), bytes.size());
        }
        replaceBytes(r, QByteArrayView(changed.constData(), changed.size()));
    } else {
        // A tab inside a cell, or a character without a windows-1250 byte:
        // the row keeps its cells as strings from now on.
        QStringList cells = cp1250::decode(line).split(QLatin1Char('\t'));
        while (cells.size() <= col)
            cells.append(QString());
        cells[col] = text;
        // Must run while the row is still a byte row, because dropBytes ignores Wide rows.
        dropBytes(r);
        r.flags |= Wide;
        r.length = 0;
        r.offset = 0;
        r.chunk = newWideRow(std::move(cells));
        compactIfWasteful();
    }
    cellChanged(row);
}

quint8 GridModel::formatOf(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return 0;
    // Columns 0 to 7 keep their two bits in the row record; later columns use the hash, where an
    // absent key means no format.
    if (col < RowFormatColumns)
        return quint8((m_rows[size_t(row)].format >> (2 * col)) & 3);
    return m_extraFormat.value(cellKey(row, col), 0);
}

void GridModel::setFormatBit(int row, int col, quint8 bit, bool on)
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return;
    const quint8 old = formatOf(row, col);
    const quint8 format = on ? quint8(old | bit) : quint8(old & ~bit);
    if (format == old)
        return;
    if (col < RowFormatColumns) {
        quint16 &bits = m_rows[size_t(row)].format;
        // For col 2, bits 4 and 5 are cleared and the new format is shifted into them.
        bits = quint16((bits & ~(3u << (2 * col))) | (unsigned(format) << (2 * col)));
    } else if (format) {
        m_extraFormat.insert(cellKey(row, col), format);
    } else {
        m_extraFormat.remove(cellKey(row, col));
    }
    cellChanged(row);
}

bool GridModel::isCentred(int row, int col) const
{
    return formatOf(row, col) & Centred;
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
    // The font role of every cell changes, so every reported row is marked dirty along with the
    // header.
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
    // Only one flush is queued at a time, so any number of edits in one event come out as a single
    // report.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_flushQueued = false;
            // Within a long work the rows reach views after it, as they
            // would after any other handler.
            if (!LongWork::deferWhileBusy(this, [this] { flush(); }))
                flush();
        },
        Qt::QueuedConnection);
}

void GridModel::flush()
{
    const int dataRows = rows() - 1;
    // Within a long work, many rows reach views a million at a time, with
    // the window painted in between.
    constexpr int LongWorkBatch = 1 << 20;
    // Outside a long work, all pending rows go in one insertion. Inside one, they go in batches:
    // 2.5 million pending rows reach views as 1048576, 1048576 and then the remainder.
    while (dataRows > m_reported) {
        const int last = LongWork::busy() ? std::min(dataRows, m_reported + LongWorkBatch) - 1 : dataRows - 1;
        beginInsertRows(QModelIndex(), m_reported, last);
        m_reported = last + 1;
        endInsertRows();
        if (m_reported < dataRows)
            LongWork::keepPainted();
    }
    if (m_dirtyFirst <= m_dirtyLast) {
        const int first = m_dirtyFirst;
        // Dirty rows beyond the reported ones are left out, since views learn of those rows
        // through an insertion instead.
        const int last = std::min(m_dirtyLast, m_reported - 1);
        // The range is reset to empty before the signal is emitted.
        m_dirtyFirst = 0;
        m_dirtyLast = -1;
        if (first <= last)
            emit dataChanged(index(first, 0), index(last, m_cols - 1));
    }
    if (m_headerDirty) {
        m_headerDirty = false;
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    }
}

// --- sorting -------------------------------------------------------------------

// The full sort key of a cell, for rows whose first-level keys are equal.
QByteArray GridModel::fullKey(int row, int col) const
{
    const Row &r = m_rows[size_t(row)];
    // Wide rows build their full key from the string, and byte rows from the field bytes. In both
    // cases this is the full key, not the first-level key held in the items.
    if (r.flags & Wide)
        return gridsort::sortKey(m_wide[r.chunk].value(col));
    const QByteArrayView cell = fieldOf(bytesOf(r), col);
    QByteArray key(gridsort::maxKeySize(cell.size()), Qt::Uninitialized);
    // The key buffer is sized for the worst case, then cut to the length that writeKey reports.
    key.truncate(gridsort::writeKey(cell, reinterpret_cast<unsigned char *>(key.data())));
    return key;
}

// Sorts by the keys 16 bytes at a time, most significant first: a run of
// items with the same chunk loads its next chunk and is sorted again, so a
// comparison only ever looks at two items. Items equal in their whole
// first-level keys are ordered by their full keys, then by row number.
//
// A large range is first split around a pivot chunk, a pass over it at a
// time, so that the sort can stop at short intervals when asked to. False
// when it stopped.
bool GridModel::sortItems(std::vector<GridSortItem> &items, const std::vector<unsigned char> &rest, int col,
                          bool descending, const std::atomic<bool> &stop) const
{
    // Descending order just swaps the operands, so equal chunks stay equal in either direction.
    const auto byChunk = [descending](const GridSortItem &a, const GridSortItem &b) {
        return descending ? chunkLess(b, a) : chunkLess(a, b);
    };
    const auto byFullKey = [&](const GridSortItem &a, const GridSortItem &b) {
        // Item rows count data rows, so + 1 gives the grid row.
        const Row &ra = m_rows[size_t(a.row) + 1];
        const Row &rb = m_rows[size_t(b.row) + 1];
        int c = 0;
        // Two byte rows with identical field bytes would have equal full keys, so no keys are
        // built for them and the row number alone decides, which is what makes the sort stable.
        if (((ra.flags | rb.flags) & Wide) || fieldOf(bytesOf(ra), col) != fieldOf(bytesOf(rb), col)) {
            const QByteArray ka = fullKey(int(a.row) + 1, col);
            const QByteArray kb = fullKey(int(b.row) + 1, col);
            c = ka < kb ? -1 : (kb < ka ? 1 : 0);
            if (descending)
                c = -c;
        }
        // The row tie-break stays ascending even in a descending sort, so equal rows keep their
        // order.
        return c != 0 ? c < 0 : a.row < b.row;
    };

    struct Range
    {
        size_t begin;
        size_t end;
        // For example, a 40-byte key has restLength 24. Depth 0 loads key bytes 17 to 32, depth 16
        // loads bytes 33 to 40 padded with zeros, and that chunk then ends in 0.
        quint32 depth; // rest bytes already loaded before this chunk
        // Counts how many pivot splits led to this range, so that a run of poor pivots stops after
        // MaxSplits and the range falls back to a plain sort.
        quint32 splits = 0;
    };
    // Ranges above this size are split before they are sorted; a split
    // costs one pass, as a step of the sort itself would.
    constexpr size_t SplitAbove = 1 << 21;
    constexpr quint32 MaxSplits = 40;
    // Each range owns its own slice of items and is sorted in place, so the order in which ranges
    // leave pending does not change the result.
    std::vector<Range> pending{{0, items.size(), 0}};
    // A run of items with the same chunk: sorted by their full keys when the
    // chunk holds the keys' end, otherwise by their next chunk.
    const auto sortRun = [&](GridSortItem *run, GridSortItem *runEnd, quint32 depth) {
        if (runEnd - run < 2)
            return;
        // Every item in the run shares this chunk, so if one key ends here, all of them do, and
        // their first-level keys are equal.
        if ((run->low & 0xFF) == 0) {
            std::sort(run, runEnd, byFullKey);
            return;
        }
        for (GridSortItem *item = run; item != runEnd; ++item) {
            const quint32 left = item->restLength > depth ? item->restLength - depth : 0;
            // Overwriting the chunk loses nothing: all items in the run agreed on it.
            loadChunk(*item, left ? rest.data() + item->restOffset + depth : nullptr, left);
        }
        pending.push_back({size_t(run - items.data()), size_t(runEnd - items.data()), depth + 16});
    };
    while (!pending.empty()) {
        // Stop is checked once per range, which is why very large ranges are split first.
        if (stop.load(std::memory_order_relaxed))
            return false;
        const Range range = pending.back();
        pending.pop_back();
        GridSortItem *first = items.data() + range.begin;
        GridSortItem *last = items.data() + range.end;
        if (range.end - range.begin > SplitAbove && range.splits < MaxSplits) {
            // Median of three as the pivot; the items with its chunk end up
            // between the smaller and the greater ones.
            GridSortItem a = *first, b = first[(last - first) / 2], c = last[-1];
            // These three compare-and-swaps sort a, b and c, leaving the median in b.
            if (byChunk(b, a))
                std::swap(a, b);
            if (byChunk(c, b))
                std::swap(b, c);
            if (byChunk(b, a))
                std::swap(a, b);
            const GridSortItem pivot = b;
            // Items before the pivot in sort order go first; the second partition then gathers the
            // items equal to the pivot's chunk between lower and upper.
            GridSortItem *lower =
                std::partition(first, last, [&](const GridSortItem &x) { return byChunk(x, pivot); });
            GridSortItem *upper =
                std::partition(lower, last, [&](const GridSortItem &x) { return !byChunk(pivot, x); });
            pending.push_back({range.begin, size_t(lower - items.data()), range.depth, range.splits + 1});
            pending.push_back({size_t(upper - items.data()), range.end, range.depth, range.splits + 1});
            // The equal run either moves on to its next chunk or is sorted at once by full keys.
            sortRun(lower, upper, range.depth);
            continue;
        }
        // Ranges small enough, or split too often, are sorted whole by chunk and then cut into
        // runs of equal chunks.
        std::sort(first, last, byChunk);
        for (GridSortItem *run = first; run != last;) {
            GridSortItem *runEnd = run + 1;
            while (runEnd != last && sameChunk(*run, *runEnd))
                ++runEnd;
            sortRun(run, runEnd, range.depth);
            run = runEnd;
        }
    }
    return true;
}

void GridModel::sortRows(int col, bool descending, const SortRunner &runner)
{
    const int n = rows() - 1;
    // With no valid column or fewer than two data rows there is nothing to reorder, but pending
    // rows and changes still reach views now, just as they would after a sort.
    if (col < 0 || col >= m_cols || n < 2) {
        flush();
        return;
    }
    // Rows that no view knows of yet are sorted silently and reported after.
    const bool viewsKnowRows = m_reported > 0;
    // Views that already know some rows are brought up to date first, so the layout change that
    // follows covers every row.
    if (viewsKnowRows)
        flush();

    // One first-level key a row, built once; its first 16 bytes sit in the
    // item itself, the rest in one shared buffer.
    std::vector<GridSortItem> items;
    std::vector<Row> reordered; // the rows in their new order
    bool complete = false;
    // May run on another thread. It only reads m_rows and m_wide, and writes only to items,
    // reordered and complete.
    const auto part = [&](const std::atomic<bool> &stop) {
        items.resize(static_cast<size_t>(n));
        std::vector<unsigned char> rest;
        std::vector<unsigned char> buffer(256);
        for (int i = 0; i < n; ++i) {
            // Stop is checked every 65536 rows.
            if ((i & 0xFFFF) == 0 && stop.load(std::memory_order_relaxed))
                return;
            const Row &r = m_rows[size_t(i) + 1];
            const unsigned char *key = nullptr;
            qsizetype length = 0;
            QByteArray wideKey;
            if (r.flags & Wide) {
                // Only first-level keys go into the items; full keys are built later, and only for
                // ties.
                wideKey = gridsort::sortKey(m_wide[r.chunk].value(col), gridsort::Levels::First);
                key = reinterpret_cast<const unsigned char *>(wideKey.constData());
                length = wideKey.size();
            } else {
                const QByteArrayView cell = fieldOf(bytesOf(r), col);
                const auto needed = size_t(gridsort::maxKeySize(cell.size()));
                // The shared buffer grows to the largest worst-case key seen so far.
                if (buffer.size() < needed)
                    buffer.resize(needed);
                length = gridsort::writeKey(cell, buffer.data(), gridsort::Levels::First);
                key = buffer.data();
            }
            GridSortItem &item = items[size_t(i)];
            loadChunk(item, key, length);
            // On the first key longer than 16 bytes, room for 16 rest bytes per row is reserved.
            if (length > 16 && rest.empty())
                rest.reserve(size_t(n) * 16);
            item.restOffset = quint32(rest.size());
            item.restLength = length > 16 ? quint32(length - 16) : 0;
            if (length > 16)
                rest.insert(rest.end(), key + 16, key + length);
            item.row = quint32(i);
        }
        complete = sortItems(items, rest, col, descending, stop);
        if (!complete)
            return;
        reordered.reserve(m_rows.size());
        // The header row stays first.
        reordered.push_back(m_rows[0]);
        for (const GridSortItem &item : items)
            reordered.push_back(m_rows[size_t(item.row) + 1]);
    };
    // A sort of fewer rows takes a few milliseconds: it runs at once.
    constexpr int RunnerFrom = 1 << 16;
    // Sorts under 65536 rows, or with no runner, run inline with a stop flag that is never set.
    if (runner && n >= RunnerFrom)
        runner(part);
    else
        part(std::atomic<bool>(false));
    // A stopped sort leaves the rows and views untouched.
    if (!complete)
        return;

    if (viewsKnowRows)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Only the Row records move; every row's bytes and string slot stay where they are.
    m_rows.swap(reordered);
    // Frees the old table's memory at once.
    std::vector<Row>().swap(reordered);

    const QModelIndexList persistent = viewsKnowRows ? persistentIndexList() : QModelIndexList();
    if (!m_extraFormat.isEmpty() || !persistent.isEmpty()) {
        // items[i].row is the old data row now at position i. Items [2, 0, 1] give newRow[2] = 0,
        // newRow[0] = 1 and newRow[1] = 2.
        std::vector<int> newRow(static_cast<size_t>(n)); // model row before -> model row after
        for (int i = 0; i < n; ++i)
            newRow[items[size_t(i)].row] = i;
        if (!m_extraFormat.isEmpty()) {
            QHash<quint64, quint8> moved;
            moved.reserve(m_extraFormat.size());
            for (auto it = m_extraFormat.cbegin(); it != m_extraFormat.cend(); ++it) {
                const int row = int(it.key() >> 32);
                const int col = int(it.key() & 0xFFFFFFFFu);
                // Format keys use grid rows: the header stays at 0, and data row r moves to
                // newRow[r - 1] + 1.
                moved.insert(cellKey(row == 0 ? 0 : newRow[size_t(row - 1)] + 1, col), it.value());
            }
            m_extraFormat.swap(moved);
        }
        if (!persistent.isEmpty()) {
            QModelIndexList to;
            to.reserve(persistent.size());
            for (const QModelIndex &from : persistent)
                to.append(index(newRow[size_t(from.row())], from.column()));
            changePersistentIndexList(persistent, to);
        }
    }

    if (viewsKnowRows) {
        // Dirty marks refer to the old positions and are dropped; the layout change covers every
        // row.
        m_dirtyFirst = 0;
        m_dirtyLast = -1;
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    } else {
        // No view knew of the rows, so flush announces them all in their sorted order.
        flush();
    }
}
