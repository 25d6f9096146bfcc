#include "core/RowStore.h"

#include "catalogue/codepage.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

// Storage blocks: the first two small, so that a small table stays small;
// each further one as large as those before it together, in whole huge
// pages, up to the large size. Those get huge pages and go back to the
// system when freed. A table announced to hold many rows (reserveRows)
// takes large blocks at once: a small block's fresh 4 KiB pages cost a
// fault each.
constexpr quint32 SmallChunkSize = 512 << 10;
constexpr quint32 LargeChunkSize = 16 << 20;
constexpr size_t LargeTableRows = 1 << 16;
// Unused bytes in the blocks from which they are compacted away.
constexpr qint64 CompactFrom = qint64(8) << 20;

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

int fieldCount(QByteArrayView line)
{
    return 1 + int(std::count(line.begin(), line.end(), '\t'));
}

} // namespace

namespace fields {

qsizetype lengthOf(QByteArrayView line, int cols)
{
    if (line.isEmpty())
        return 0;
    const char *begin = line.data();
    const char *end = begin + line.size();
    const char *p = begin;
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

QByteArrayView field(QByteArrayView line, int col)
{
    qsizetype begin = 0;
    qsizetype end = 0;
    if (line.isEmpty() || !findField(line, col, &begin, &end))
        return {};
    return line.sliced(begin, end - begin);
}

} // namespace fields

RowStore::RowStore()
{
    m_wide.push_back(QStringList());
    Row header;
    header.flags = Wide;
    header.chunk = 0;
    m_rows.push_back(header);
}

RowStore::~RowStore() = default;

// --- storage ---------------------------------------------------------------

QByteArrayView RowStore::bytesOf(const Row &row) const
{
    if ((row.flags & Wide) || row.length == 0)
        return {};
    return QByteArrayView(m_chunks[row.chunk].data.get() + row.offset, row.length);
}

void RowStore::store(QByteArrayView bytes, Row &row)
{
    bytes.truncate(std::min(bytes.size(), MaxRowBytes));
    row.length = quint32(bytes.size());
    if (bytes.isEmpty()) {
        row.chunk = 0;
        row.offset = 0;
        return;
    }
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < row.length) {
        quint64 held = 0;
        for (const Chunk &chunk : m_chunks)
            held += chunk.capacity;
        constexpr quint64 Page = largeblocks::HugePage;
        const quint32 size =
            m_rows.capacity() >= LargeTableRows ? LargeChunkSize
            : held < 2 * SmallChunkSize
                ? SmallChunkSize
                : quint32((std::clamp<quint64>(held, Page, LargeChunkSize) + Page - 1) / Page * Page);
        Chunk chunk;
        chunk.capacity = std::max(size, row.length);
        chunk.data = std::unique_ptr<char[], ChunkFree>(
            static_cast<char *>(largeblocks::allocate(chunk.capacity)), ChunkFree{chunk.capacity});
        m_chunks.push_back(std::move(chunk));
    }
    Chunk &chunk = m_chunks.back();
    std::memcpy(chunk.data.get() + chunk.used, bytes.data(), bytes.size());
    row.chunk = quint32(m_chunks.size() - 1);
    row.offset = chunk.used;
    chunk.used += row.length;
    m_liveBytes += row.length;
}

void RowStore::dropBytes(const Row &row)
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
void RowStore::replaceBytes(Row &row, QByteArrayView bytes)
{
    const QByteArray copy = bytes.toByteArray();
    dropBytes(row);
    store(copy, row);
    compactIfWasteful();
}

void RowStore::compactIfWasteful()
{
    if (m_deadBytes < CompactFrom || m_deadBytes < m_liveBytes)
        return;
    std::vector<Chunk> old;
    old.swap(m_chunks);
    m_liveBytes = 0;
    m_deadBytes = 0;
    for (Row &row : m_rows) {
        if ((row.flags & Wide) || row.length == 0)
            continue;
        store(QByteArrayView(old[row.chunk].data.get() + row.offset, row.length), row);
    }
}

quint32 RowStore::newWideRow(QStringList cells)
{
    if (!m_freeWide.empty()) {
        const quint32 slot = m_freeWide.back();
        m_freeWide.pop_back();
        m_wide[slot] = std::move(cells);
        return slot;
    }
    m_wide.push_back(std::move(cells));
    return quint32(m_wide.size() - 1);
}

void RowStore::releaseRow(const Row &row)
{
    if (row.flags & Wide) {
        m_wide[row.chunk] = QStringList();
        m_freeWide.push_back(row.chunk);
    } else {
        dropBytes(row);
    }
}

// --- rows and columns ------------------------------------------------------

void RowStore::reserveRows(qint64 n)
{
    const qint64 wanted = std::min<qint64>(n, MaxReservedRows);
    if (wanted > qint64(m_rows.capacity()))
        m_rows.reserve(size_t(wanted));
}

void RowStore::setRows(int n)
{
    n = std::max(n, 1);
    const int current = rows();
    if (n == current)
        return;
    if (n > current) {
        m_rows.resize(size_t(n));
        return;
    }
    if (n == 1) {
        const bool large = std::any_of(m_chunks.begin(), m_chunks.end(),
                                       [](const Chunk &chunk) { return chunk.capacity >= LargeChunkSize; });
        m_rows.resize(1);
        m_rows.shrink_to_fit();
        m_chunks.clear();
        m_liveBytes = 0;
        m_deadBytes = 0;
        m_wide.resize(1);
        m_freeWide.clear();
        // What a large table left in the heap goes back to the system.
        if (large)
            largeblocks::trimHeap();
        return;
    }
    for (int r = current - 1; r >= n; --r)
        releaseRow(m_rows[size_t(r)]);
    m_rows.resize(size_t(n));
    compactIfWasteful();
}

void RowStore::setCols(int n)
{
    n = std::clamp(n, 1, MaxCols);
    if (n >= m_cols) {
        m_cols = n;
        return;
    }
    const quint16 keptBits = n >= BitColumns ? quint16(0xFFFF) : quint16((1u << (2 * n)) - 1);
    for (Row &row : m_rows) {
        row.bits &= keptBits;
        if (row.flags & Wide) {
            QStringList &cells = m_wide[row.chunk];
            if (cells.size() > n)
                cells.resize(n);
        } else if (row.length) {
            const auto kept = quint32(fields::lengthOf(bytesOf(row), n));
            // The cut-off tail stays where it is, unused.
            m_liveBytes -= row.length - kept;
            m_deadBytes += row.length - kept;
            row.length = kept;
        }
    }
    m_cols = n;
    compactIfWasteful();
}

void RowStore::appendLine(QByteArrayView cp1250Line)
{
    QByteArrayView line = cp1250Line.first(fields::lengthOf(cp1250Line, m_cols));
    if (line.size() > MaxCellLength) {
        // Each field cut to its first MaxCellLength bytes (one a character).
        const char *p = line.data();
        const char *end = p + line.size();
        bool cut = false;
        m_bounded.resize(0);
        for (;;) {
            const char *tab = static_cast<const char *>(std::memchr(p, '\t', size_t(end - p)));
            const char *fieldEnd = tab ? tab : end;
            const qsizetype length = std::min<qsizetype>(fieldEnd - p, MaxCellLength);
            cut = cut || length < fieldEnd - p;
            m_bounded.append(p, length);
            if (!tab)
                break;
            m_bounded.append('\t');
            p = tab + 1;
        }
        if (cut)
            line = QByteArrayView(m_bounded);
    }
    Row row;
    store(line, row);
    m_rows.push_back(row);
    // A buffer grown for a long line is given back.
    if (m_bounded.capacity() > 4 * MaxCellLength * BitColumns)
        m_bounded = QByteArray();
}

void RowStore::appendLine(const QString &line)
{
    if (cp1250::canEncode(line)) {
        appendLine(QByteArrayView(cp1250::encode(line)));
        return;
    }
    QStringList cells = line.split(QLatin1Char('\t'));
    if (cells.size() > m_cols)
        cells.resize(m_cols);
    for (QString &cell : cells) {
        if (cell.size() > MaxCellLength)
            cell.truncate(MaxCellLength);
    }
    Row row;
    row.flags = Wide;
    row.chunk = newWideRow(std::move(cells));
    m_rows.push_back(row);
}

// --- cells -------------------------------------------------------------------

QString RowStore::text(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return QString();
    const Row &r = m_rows[size_t(row)];
    if (r.flags & Wide)
        return m_wide[r.chunk].value(col);
    return cp1250::decode(fields::field(bytesOf(r), col));
}

QString RowStore::text(int row, int col, qsizetype maxLength) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return QString();
    const Row &r = m_rows[size_t(row)];
    if (r.flags & Wide) {
        const QString cell = m_wide[r.chunk].value(col);
        return cell.size() > maxLength ? cell.first(maxLength) : cell;
    }
    const QByteArrayView cell = fields::field(bytesOf(r), col);
    return cp1250::decode(cell.first(std::min(cell.size(), maxLength)));
}

bool RowStore::cellBytes(int row, int col, QByteArrayView *cell) const
{
    const Row &r = m_rows[size_t(row)];
    if (r.flags & Wide)
        return false;
    *cell = fields::field(bytesOf(r), col);
    return true;
}

void RowStore::setText(int row, int col, const QString &text)
{
    changeText(row, col, text);
}

bool RowStore::changeText(int row, int col, const QString &whole)
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return false;
    const QString text = whole.size() > MaxCellLength ? whole.first(MaxCellLength) : whole;
    Row &r = m_rows[size_t(row)];
    if (r.flags & Wide) {
        QStringList &cells = m_wide[r.chunk];
        if (cells.value(col) == text)
            return false;
        while (cells.size() <= col)
            cells.append(QString());
        cells[col] = text;
        return true;
    }

    const QByteArrayView line = bytesOf(r);
    if (!text.contains(QLatin1Char('\t')) && cp1250::canEncode(text)) {
        const QByteArray bytes = cp1250::encode(text);
        qsizetype begin = 0;
        qsizetype end = 0;
        QVarLengthArray<char, 256> changed;
        if (findField(line, col, &begin, &end)) {
            if (QByteArrayView(line.data() + begin, end - begin) == QByteArrayView(bytes))
                return false;
            changed.append(line.data(), begin);
            changed.append(bytes.constData(), bytes.size());
            changed.append(line.data() + end, line.size() - end);
        } else {
            if (bytes.isEmpty())
                return false;
            changed.append(line.data(), line.size());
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
        dropBytes(r);
        r.flags |= Wide;
        r.length = 0;
        r.offset = 0;
        r.chunk = newWideRow(std::move(cells));
        compactIfWasteful();
    }
    return true;
}

quint8 RowStore::cellBits(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= std::min(m_cols, int(BitColumns)))
        return 0;
    return quint8((m_rows[size_t(row)].bits >> (2 * col)) & 3);
}

void RowStore::setCellBits(int row, int col, quint8 bits)
{
    if (row < 0 || row >= rows() || col < 0 || col >= std::min(m_cols, int(BitColumns)))
        return;
    quint16 &b = m_rows[size_t(row)].bits;
    b = quint16((b & ~(3u << (2 * col))) | (unsigned(bits & 3) << (2 * col)));
}

void RowStore::reorder(const std::vector<quint32> &order)
{
    if (order.size() + 1 != m_rows.size())
        return;
    // In place, one cycle of the permutation at a time: data row i takes
    // the row order[i] names, which takes the row its own entry names, and
    // so on back to i.
    Row *data = m_rows.data() + 1;
    std::vector<bool> placed(order.size());
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        const Row first = data[start];
        size_t i = start;
        for (;;) {
            placed[i] = true;
            const size_t from = order[i];
            if (from == start || from >= order.size() || placed[from]) {
                data[i] = first;
                break;
            }
            data[i] = data[from];
            i = from;
        }
    }
}

RowStore::Reordered RowStore::reordered(const std::vector<quint32> &order,
                                        const std::atomic<bool> *stop) const
{
    return reordered(order.data(), order.size(), stop);
}

RowStore::Reordered RowStore::reordered(const quint32 *order, size_t count,
                                        const std::atomic<bool> *stop) const
{
    Reordered result;
    if (count + 1 != m_rows.size())
        return result;
    result.rows.reserve(m_rows.size());
    result.rows.push_back(m_rows[0]);
    for (size_t i = 0; i < count; ++i) {
        if ((i & 0xFFFF) == 0 && stop && stop->load(std::memory_order_relaxed))
            return Reordered();
        result.rows.push_back(m_rows[size_t(order[i]) + 1]);
    }
    return result;
}

void RowStore::take(Reordered &&rows)
{
    if (rows.rows.size() != m_rows.size())
        return;
    m_rows.swap(rows.rows);
    rows.rows = {};
}

void RowStore::swapDataRows(RowStore &other)
{
    const auto headerOf = [](const RowStore &store) {
        QStringList cells;
        for (int col = 0; col < store.m_cols; ++col)
            cells << store.text(0, col);
        return std::make_pair(cells, store.m_rows[0].bits);
    };
    const auto mine = headerOf(*this);
    const auto theirs = headerOf(other);
    const int myCols = m_cols;
    const int theirCols = other.m_cols;
    std::swap(m_rows, other.m_rows);
    std::swap(m_chunks, other.m_chunks);
    std::swap(m_liveBytes, other.m_liveBytes);
    std::swap(m_deadBytes, other.m_deadBytes);
    std::swap(m_wide, other.m_wide);
    std::swap(m_freeWide, other.m_freeWide);
    std::swap(m_cols, other.m_cols);
    const auto restore = [](RowStore &store, int cols, const std::pair<QStringList, quint16> &header) {
        store.setCols(cols);
        for (int col = 0; col < cols; ++col)
            store.setText(0, col, header.first.value(col));
        store.m_rows[0].bits = header.second;
    };
    restore(*this, myCols, mine);
    restore(other, theirCols, theirs);
}

void RowStore::appendRows(RowStore &other)
{
    if (&other == this || other.rows() < 2)
        return;
    if (other.m_cols > m_cols)
        other.setCols(m_cols);
    const auto chunkBase = quint32(m_chunks.size());
    // The rows that come in are complete: the room left in their last block
    // goes back to the system, where a huge page would keep it.
    if (!other.m_chunks.empty()) {
        const Chunk &last = other.m_chunks.back();
        largeblocks::releaseTail(last.data.get(), last.capacity, last.used);
    }
    for (Chunk &chunk : other.m_chunks)
        m_chunks.push_back(std::move(chunk));
    m_liveBytes += other.m_liveBytes;
    m_deadBytes += other.m_deadBytes;
    const size_t needed = m_rows.size() + other.m_rows.size() - 1;
    if (needed > m_rows.capacity())
        m_rows.reserve(std::max(needed, 2 * m_rows.capacity()));
    for (size_t r = 1; r < other.m_rows.size(); ++r) {
        Row row = other.m_rows[r];
        if (row.flags & Wide)
            row.chunk = newWideRow(std::move(other.m_wide[row.chunk]));
        else if (row.length)
            row.chunk += chunkBase;
        m_rows.push_back(row);
    }
    other.m_rows.resize(1);
    other.m_rows.shrink_to_fit();
    other.m_chunks.clear();
    other.m_liveBytes = 0;
    other.m_deadBytes = 0;
    other.m_wide.resize(1);
    other.m_freeWide.clear();
}
