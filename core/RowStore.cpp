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

// The length before a row's bytes: 7 bits a byte, low first, the top bit
// set on all but the last.
int writeLength(quint64 value, char *out)
{
    int n = 0;
    while (value >= 0x80) {
        out[n++] = char(quint8(value) | 0x80);
        value >>= 7;
    }
    out[n++] = char(value);
    return n;
}

quint64 readLength(const char *in, int *size)
{
    quint64 value = 0;
    int n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(in[n++]);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    *size = n;
    return value;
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
    m_wide.push_back(WideRow());
    m_rows.push_back(WideBit | 0);
}

RowStore::~RowStore() = default;

// --- storage ---------------------------------------------------------------

// Where a stored row's bytes begin.
char *RowStore::bytesAt(Row row) const
{
    const quint32 place = row - 1;
    return m_chunks[place >> OffsetBits].data.get() + (place & ((1u << OffsetBits) - 1));
}

RowStore::Stored RowStore::storedAt(const char *data)
{
    int prefix = 0;
    const quint64 value = readLength(data, &prefix);
    Stored stored;
    stored.number = value & 1 ? data + prefix : nullptr;
    stored.fields = QByteArrayView(data + prefix + (value & 1), qsizetype(value >> 1));
    stored.size = prefix + qsizetype(value & 1) + stored.fields.size();
    return stored;
}

RowStore::Line RowStore::lineOf(Row row) const
{
    Line line;
    if (row == 0 || isWide(row))
        return line;
    const Stored stored = storedAt(bytesAt(row));
    line.fields = stored.fields;
    if (stored.number) {
        line.hasShared = true;
        line.shared = QByteArrayView(m_shared[quint8(*stored.number)]);
    }
    return line;
}

// Where a stored row's shared cell number sits; null for a row without one.
char *RowStore::sharedNumberOf(Row row) const
{
    return const_cast<char *>(storedAt(bytesAt(row)).number);
}

// A stored row's bytes as one line, its shared cell joined on.
QByteArray RowStore::joined(Row row) const
{
    const Line line = lineOf(row);
    QByteArray bytes;
    bytes.reserve(line.fields.size() + 1 + line.shared.size());
    bytes.append(line.fields.data(), line.fields.size());
    if (line.hasShared) {
        bytes.append('\t');
        bytes.append(line.shared.data(), line.shared.size());
    }
    return bytes;
}

QByteArrayView RowStore::cellOf(Row row, int col) const
{
    const Line line = lineOf(row);
    if (!line.hasShared)
        return fields::field(line.fields, col);
    // The shared cell is the field after the row's own ones.
    const char *p = line.fields.data();
    const char *stop = p + line.fields.size();
    for (int field = 0; field < col; ++field) {
        p = static_cast<const char *>(std::memchr(p, '\t', size_t(stop - p)));
        if (!p)
            return field + 1 == col ? line.shared : QByteArrayView();
        ++p;
    }
    const char *tab = static_cast<const char *>(std::memchr(p, '\t', size_t(stop - p)));
    return QByteArrayView(p, (tab ? tab : stop) - p);
}

// Copies the head and then size bytes into the storage blocks, as one
// row's bytes; false when no block can take them (the store holds as many
// blocks as it may).
bool RowStore::storeBlob(const char *head, int headSize, const char *bytes, qsizetype size, Row *row)
{
    const auto length = quint32(headSize + size);
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < length ||
        m_chunks.back().used >= (1u << OffsetBits)) {
        if (m_chunks.size() >= s_blockLimit)
            return false;
        quint64 held = 0;
        for (const Chunk &chunk : m_chunks)
            held += chunk.capacity;
        constexpr quint64 Page = largeblocks::HugePage;
        const quint32 capacity =
            m_rows.capacity() >= LargeTableRows ? LargeChunkSize
            : held < 2 * SmallChunkSize
                ? SmallChunkSize
                : quint32((std::clamp<quint64>(held, Page, LargeChunkSize) + Page - 1) / Page * Page);
        Chunk chunk;
        chunk.capacity = std::max(capacity, length);
        chunk.data = std::unique_ptr<char[], ChunkFree>(
            static_cast<char *>(largeblocks::allocate(chunk.capacity)), ChunkFree{chunk.capacity});
        m_chunks.push_back(std::move(chunk));
    }
    Chunk &chunk = m_chunks.back();
    char *to = chunk.data.get() + chunk.used;
    std::memcpy(to, head, size_t(headSize));
    std::memcpy(to + headSize, bytes, size_t(size));
    *row = ((quint32(m_chunks.size() - 1) << OffsetBits) | chunk.used) + 1;
    chunk.used += length;
    m_liveBytes += length;
    return true;
}

// A row of the given fields and shared cell (or none, below 0), in the
// blocks or, when they are full, as strings.
RowStore::Row RowStore::place(QByteArrayView fields, int shared)
{
    fields.truncate(std::min(fields.size(), MaxRowBytes));
    if (fields.isEmpty() && shared < 0)
        return 0;
    const quint64 value = (quint64(fields.size()) << 1) | (shared >= 0 ? 1 : 0);
    char head[12];
    int size = writeLength(value, head);
    if (shared >= 0)
        head[size++] = char(shared);
    Row row = 0;
    if (storeBlob(head, size, fields.data(), fields.size(), &row))
        return row;
    QByteArray line = fields.toByteArray();
    if (shared >= 0)
        line.append('\t').append(m_shared[size_t(shared)]);
    return wideRow(cp1250::decode(line).split(QLatin1Char('\t')));
}

RowStore::Row RowStore::wideRow(QStringList cells, quint16 bits)
{
    quint32 slot = 0;
    if (!m_freeWide.empty()) {
        slot = m_freeWide.back();
        m_freeWide.pop_back();
    } else {
        m_wide.emplace_back();
        slot = quint32(m_wide.size() - 1);
    }
    m_wide[slot].cells = std::move(cells);
    m_wide[slot].bits = bits;
    return WideBit | slot;
}

void RowStore::dropBytes(Row row)
{
    if (row == 0 || isWide(row))
        return;
    const Stored blob = storedAt(bytesAt(row));
    m_liveBytes -= blob.size;
    const quint32 place = row - 1;
    const quint32 index = place >> OffsetBits;
    const quint32 offset = place & ((1u << OffsetBits) - 1);
    Chunk &chunk = m_chunks[index];
    // The bytes written last can be taken back; others become waste.
    if (index + 1 == m_chunks.size() && offset + blob.size == chunk.used)
        chunk.used = offset;
    else
        m_deadBytes += blob.size;
}

// bytes may point into the storage blocks: they are copied before the
// row's old bytes are given up.
void RowStore::replaceBytes(Row &row, QByteArrayView bytes)
{
    const QByteArray copy = bytes.toByteArray();
    dropBytes(row);
    row = place(copy, -1);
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
        if (row == 0 || isWide(row))
            continue;
        const quint32 place = row - 1;
        const char *data = old[place >> OffsetBits].data.get() + (place & ((1u << OffsetBits) - 1));
        const Stored stored = storedAt(data);
        const auto head = int(stored.fields.data() - data);
        if (storeBlob(data, head, stored.fields.data(), stored.fields.size(), &row))
            continue;
        // The new blocks hold fewer bytes than the old ones did, so this is
        // not expected; the row keeps its cells as strings then.
        QByteArray line = stored.fields.toByteArray();
        if (stored.number)
            line.append('\t').append(m_shared[quint8(*stored.number)]);
        row = wideRow(cp1250::decode(line).split(QLatin1Char('\t')));
    }
}

void RowStore::releaseRow(Row row)
{
    if (isWide(row)) {
        m_wide[wideIndex(row)] = WideRow();
        m_freeWide.push_back(wideIndex(row));
    } else {
        dropBytes(row);
    }
}

void RowStore::setBlockLimit(int blocks)
{
    s_blockLimit = quint32(std::clamp(blocks, 1, MaxBlocks));
}

int RowStore::sharedCell(QByteArrayView cell)
{
    for (size_t i = 0; i < m_shared.size(); ++i) {
        if (QByteArrayView(m_shared[i]) == cell)
            return int(i);
    }
    if (m_shared.size() >= size_t(MaxSharedCells) || cell.size() > MaxCellLength || cell.contains('\t'))
        return -1;
    m_shared.push_back(cell.toByteArray());
    return int(m_shared.size() - 1);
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
        if (isWide(row)) {
            WideRow &wide = m_wide[wideIndex(row)];
            wide.bits &= keptBits;
            if (wide.cells.size() > n)
                wide.cells.resize(n);
        } else if (row != 0) {
            const Line line = lineOf(row);
            const int own = fieldCount(line.fields);
            if (own + (line.hasShared ? 1 : 0) <= n)
                continue;
            // The cut-off part stays where it is, unused, until compacted.
            replaceBytes(row, line.fields.first(fields::lengthOf(line.fields, n)));
        }
    }
    m_cols = n;
    compactIfWasteful();
}

// The line with each field cut to its first MaxCellLength bytes (one a
// character).
QByteArrayView RowStore::bounded(QByteArrayView line)
{
    if (line.size() <= MaxCellLength)
        return line;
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
    return cut ? QByteArrayView(m_bounded) : line;
}

void RowStore::appendBounded(QByteArrayView fields, int shared)
{
    m_rows.push_back(place(bounded(fields), shared));
    // A buffer grown for a long line is given back.
    if (m_bounded.capacity() > 4 * MaxCellLength * BitColumns)
        m_bounded = QByteArray();
}

void RowStore::appendLine(QByteArrayView cp1250Line)
{
    appendBounded(cp1250Line.first(fields::lengthOf(cp1250Line, m_cols)), -1);
}

void RowStore::appendLine(QByteArrayView cp1250Fields, int shared)
{
    if (shared < 0 || size_t(shared) >= m_shared.size() || fieldCount(cp1250Fields) >= m_cols) {
        QByteArray line = cp1250Fields.toByteArray();
        if (shared >= 0 && size_t(shared) < m_shared.size())
            line.append('\t').append(m_shared[size_t(shared)]);
        appendLine(QByteArrayView(line));
        return;
    }
    appendBounded(cp1250Fields, shared);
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
    m_rows.push_back(wideRow(std::move(cells)));
}

// --- cells -------------------------------------------------------------------

QString RowStore::text(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return QString();
    const Row r = m_rows[size_t(row)];
    if (isWide(r))
        return m_wide[wideIndex(r)].cells.value(col);
    return cp1250::decode(cellOf(r, col));
}

QString RowStore::text(int row, int col, qsizetype maxLength) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return QString();
    const Row r = m_rows[size_t(row)];
    if (isWide(r)) {
        const QString cell = m_wide[wideIndex(r)].cells.value(col);
        return cell.size() > maxLength ? cell.first(maxLength) : cell;
    }
    const QByteArrayView cell = cellOf(r, col);
    return cp1250::decode(cell.first(std::min(cell.size(), maxLength)));
}

bool RowStore::cellBytes(int row, int col, QByteArrayView *cell) const
{
    const Row r = m_rows[size_t(row)];
    if (isWide(r))
        return false;
    *cell = cellOf(r, col);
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
    if (isWide(r)) {
        QStringList &cells = m_wide[wideIndex(r)].cells;
        if (cells.value(col) == text)
            return false;
        while (cells.size() <= col)
            cells.append(QString());
        cells[col] = text;
        return true;
    }

    const QByteArray line = joined(r);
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
        r = wideRow(std::move(cells));
        compactIfWasteful();
    }
    return true;
}

quint8 RowStore::cellBits(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= std::min(m_cols, int(BitColumns)))
        return 0;
    const Row r = m_rows[size_t(row)];
    if (!isWide(r))
        return 0;
    return quint8((m_wide[wideIndex(r)].bits >> (2 * col)) & 3);
}

void RowStore::setCellBits(int row, int col, quint8 bits)
{
    if (row < 0 || row >= rows() || col < 0 || col >= std::min(m_cols, int(BitColumns)))
        return;
    Row &r = m_rows[size_t(row)];
    if (!isWide(r)) {
        if ((bits & 3) == 0)
            return;
        // Bits are rare on data rows: such a row keeps its cells as strings,
        // where the bits have their room.
        const QByteArray line = joined(r);
        dropBytes(r);
        r = wideRow(cp1250::decode(line).split(QLatin1Char('\t')));
        compactIfWasteful();
    }
    quint16 &b = m_wide[wideIndex(r)].bits;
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

void RowStore::reorderRange(quint32 first, const quint32 *order, size_t count)
{
    if (size_t(first) + count + 1 > m_rows.size())
        return;
    std::vector<Row, largeblocks::Allocator<Row>> rows(count);
    Row *data = m_rows.data() + 1;
    for (size_t i = 0; i < count; ++i) {
        if (order[i] < first || order[i] - first >= count)
            return;
        rows[i] = data[order[i]];
    }
    std::copy(rows.begin(), rows.end(), data + first);
}

void RowStore::prefetch(int row) const
{
    if (row < 0 || row >= rows())
        return;
    const Row r = m_rows[size_t(row)];
    if (r == 0 || isWide(r))
        return;
#if defined(__GNUC__)
    __builtin_prefetch(bytesAt(r));
#endif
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
        return std::make_pair(cells, store.m_wide[wideIndex(store.m_rows[0])].bits);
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
    std::swap(m_shared, other.m_shared);
    std::swap(m_cols, other.m_cols);
    const auto restore = [](RowStore &store, int cols, const std::pair<QStringList, quint16> &header) {
        store.setCols(cols);
        for (int col = 0; col < cols; ++col)
            store.setText(0, col, header.first.value(col));
        store.m_wide[wideIndex(store.m_rows[0])].bits = header.second;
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
    const size_t needed = m_rows.size() + other.m_rows.size() - 1;
    if (needed > m_rows.capacity())
        m_rows.reserve(std::max(needed, 2 * m_rows.capacity()));
    // The other store's shared cells by their numbers here (-1: none free).
    std::vector<int> shared(other.m_shared.size());
    bool renumbered = false;
    for (size_t i = 0; i < other.m_shared.size(); ++i) {
        shared[i] = sharedCell(other.m_shared[i]);
        renumbered = renumbered || shared[i] != int(i);
    }
    const auto moveWide = [&](Row row) {
        return wideRow(std::move(other.m_wide[wideIndex(row)].cells), other.m_wide[wideIndex(row)].bits);
    };
    if (m_chunks.size() + other.m_chunks.size() > s_blockLimit) {
        // No room for its blocks: the rows are copied, row by row.
        for (size_t r = 1; r < other.m_rows.size(); ++r) {
            const Row row = other.m_rows[r];
            if (isWide(row)) {
                m_rows.push_back(moveWide(row));
                continue;
            }
            const char *number = row == 0 ? nullptr : other.sharedNumberOf(row);
            if (number && shared[quint8(*number)] >= 0)
                m_rows.push_back(place(other.lineOf(row).fields, shared[quint8(*number)]));
            else
                m_rows.push_back(row == 0 ? 0 : place(other.joined(row), -1));
        }
    } else {
        // The rows that come in are complete: the room left in their last
        // block goes back to the system, where a huge page would keep it.
        if (!other.m_chunks.empty()) {
            const Chunk &last = other.m_chunks.back();
            largeblocks::releaseTail(last.data.get(), last.capacity, last.used);
        }
        const quint32 shift = quint32(m_chunks.size()) << OffsetBits;
        for (Chunk &chunk : other.m_chunks)
            m_chunks.push_back(std::move(chunk));
        m_liveBytes += other.m_liveBytes;
        m_deadBytes += other.m_deadBytes;
        other.m_liveBytes = 0;
        other.m_deadBytes = 0;
        for (size_t r = 1; r < other.m_rows.size(); ++r) {
            Row row = other.m_rows[r];
            if (isWide(row)) {
                m_rows.push_back(moveWide(row));
                continue;
            }
            if (row != 0) {
                row += shift;
                char *number = renumbered ? sharedNumberOf(row) : nullptr;
                if (number && shared[quint8(*number)] >= 0) {
                    *number = char(shared[quint8(*number)]);
                } else if (number) {
                    // No number free here: the cell goes into the row's bytes.
                    QByteArray bytes = lineOf(row).fields.toByteArray();
                    bytes.append('\t').append(other.m_shared[quint8(*number)]);
                    dropBytes(row);
                    row = place(bytes, -1);
                }
            }
            m_rows.push_back(row);
        }
    }
    other.m_rows.resize(1);
    other.m_rows.shrink_to_fit();
    other.m_chunks.clear();
    other.m_liveBytes = 0;
    other.m_deadBytes = 0;
    other.m_wide.resize(1);
    other.m_freeWide.clear();
}
