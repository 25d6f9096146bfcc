#include "core/RowSort.h"

#include "core/GridSortKey.h"
#include "core/LargeBlocks.h"
#include "core/RowStore.h"
#include "core/two_threads.h"

#include <QByteArray>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace rowsort {
namespace {

// A row in the sort, 16 bytes: ChunkBytes bytes of its key at a time, as
// big-endian words, zero-padded past the key's end. Key bytes are never 0 in
// a text key, and a number key is 9 bytes long, so a chunk ending in 0 holds
// a key's end. The key bytes after the first chunk wait in the rest buffer.
constexpr quint32 ChunkBytes = 12;
struct Item
{
    quint64 high; // key bytes 1 to 8 of the chunk
    quint32 low;  // key bytes 9 to 12
    quint32 row;
};
static_assert(sizeof(Item) == 16);
// Sized without zero-fill: every item is written by the key building.
template <typename T> struct UnfilledAllocator : largeblocks::Allocator<T>
{
    template <typename U> struct rebind
    {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <typename U> UnfilledAllocator(const UnfilledAllocator<U> &) {}
    template <typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
using Items = std::vector<Item, UnfilledAllocator<Item>>;
using Rest = std::vector<unsigned char, largeblocks::Allocator<unsigned char>>;
// Where the rest of each row's key begins in the rest buffer; one more entry
// marks the end of the last.
using RestOffsets = std::vector<quint64, largeblocks::Allocator<quint64>>;

// The key rests of the rows from first on, built by one thread.
struct KeyPart
{
    quint32 first = 0;
    RestOffsets offsets;
    Rest rest;
};

// The key rests of all rows: one part, or two when two threads built them.
struct KeyRests
{
    std::vector<KeyPart> parts;

    const KeyPart &partOf(quint32 row) const
    {
        return parts.size() > 1 && row >= parts[1].first ? parts[1] : parts[0];
    }

    // The key bytes of row past the first depth bytes of its rest.
    const unsigned char *restOf(quint32 row, quint32 depth, quint32 *left) const
    {
        const KeyPart &part = partOf(row);
        const quint32 k = row - part.first;
        const quint64 offset = part.offsets[k];
        const auto length = quint32(part.offsets[k + 1] - offset);
        *left = length > depth ? length - depth : 0;
        return *left ? part.rest.data() + offset + depth : nullptr;
    }

    // Asks for the memory that restOf(row, ...) reads first: the row's
    // offset, and then (once that has come) its key bytes.
    void prefetchOffset(quint32 row) const
    {
        const KeyPart &part = partOf(row);
        __builtin_prefetch(part.offsets.data() + (row - part.first));
    }
    void prefetchRest(quint32 row, quint32 depth) const
    {
        const KeyPart &part = partOf(row);
        __builtin_prefetch(part.rest.data() + part.offsets[row - part.first] + depth);
    }
};

// How far a sort got, told to a reader on another thread: each row counts
// once when its key is made, once when it stands in its place among the
// rows sorted with it, and, in a sort in runs, once when it is merged. The
// threads of a sort add their counts a batch at a time; the share written
// out, in thousandths, only grows, and reaches 1000 once the rows are in
// their order.
class Meter
{
public:
    static constexpr quint64 Batch = 1 << 16;

    Meter(std::atomic<int> *out, quint64 total) : m_out(out), m_total(std::max<quint64>(total, 1))
    {
        if (m_out)
            m_out->store(0, std::memory_order_relaxed);
    }

    void add(quint64 units)
    {
        if (!m_out || units == 0)
            return;
        const quint64 done = m_done.fetch_add(units, std::memory_order_relaxed) + units;
        const int share = int(std::min<quint64>(done * 1000 / m_total, 999));
        int told = m_out->load(std::memory_order_relaxed);
        while (told < share && !m_out->compare_exchange_weak(told, share, std::memory_order_relaxed)) {
        }
    }

    void finish()
    {
        if (m_out)
            m_out->store(1000, std::memory_order_relaxed);
    }

private:
    std::atomic<int> *const m_out;
    const quint64 m_total;
    std::atomic<quint64> m_done{0};
};

void loadChunk(Item &item, const unsigned char *bytes, qsizetype length)
{
    quint64 high = 0;
    quint32 low = 0;
    for (qsizetype k = 0; k < 8; ++k)
        high = (high << 8) | (k < length ? bytes[k] : 0u);
    for (qsizetype k = 8; k < qsizetype(ChunkBytes); ++k)
        low = (low << 8) | (k < length ? bytes[k] : 0u);
    item.high = high;
    item.low = low;
}

bool chunkLess(const Item &a, const Item &b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool sameChunk(const Item &a, const Item &b)
{
    return a.high == b.high && a.low == b.low;
}

// The full sort key of a cell, for rows whose first-level keys are equal.
QByteArray fullKey(const RowStore &store, int row, int col)
{
    QByteArrayView cell;
    if (!store.cellBytes(row, col, &cell))
        return gridsort::sortKey(store.text(row, col));
    QByteArray key(gridsort::maxKeySize(cell.size()), Qt::Uninitialized);
    key.truncate(gridsort::writeKey(cell, reinterpret_cast<unsigned char *>(key.data())));
    return key;
}

// True when the cell holds a character that the collator expands (ß, ™,
// …): its full key is exact only at the first level.
bool hasExpansion(const RowStore &store, int row, int col)
{
    QByteArrayView cell;
    if (!store.cellBytes(row, col, &cell))
        return gridsort::hasExpansion(QStringView(store.text(row, col)));
    return gridsort::hasExpansion(cell);
}

// The order of two data rows' cells (store rows ra and rb) whose first-level
// keys are equal: by their full keys, or by the collator where a character
// expands; 0 for cells of the same bytes.
int compareFullKeys(const RowStore &store, int ra, int rb, int col)
{
    QByteArrayView ca;
    QByteArrayView cb;
    if (store.cellBytes(ra, col, &ca) && store.cellBytes(rb, col, &cb) && ca == cb)
        return 0;
    if (hasExpansion(store, ra, col) || hasExpansion(store, rb, col))
        return gridsort::compareTexts(store.text(ra, col), store.text(rb, col));
    const QByteArray ka = fullKey(store, ra, col);
    const QByteArray kb = fullKey(store, rb, col);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

// Orders a run of items whose first-level keys are equal as compareFullKeys
// and then the row numbers order them. Where a catalogue repeats a title in
// many sections, such a run is the rows of one title, of the same bytes:
// each row's cell is looked up once, not twice a comparison (the rows lie
// anywhere in the store), and they keep the order of their row numbers.
// Other runs make each row's full key once; a run longer than
// CachedKeysUpTo (a column of few distinct cells) compares as before,
// without memory of its own.
void sortEqualFirstKeys(const RowStore &store, Item *run, Item *runEnd, int col, bool descending)
{
    const size_t n = size_t(runEnd - run);
    const auto cellOf = [&](size_t k, QByteArrayView *bytes) {
        return store.cellBytes(int(run[k].row) + 1, col, bytes);
    };
    constexpr size_t Ahead = 8;
    for (size_t k = 0; k < std::min(n, Ahead); ++k)
        store.prefetch(int(run[k].row) + 1);
    QByteArrayView first;
    bool same = cellOf(0, &first);
    for (size_t k = 1; k < n && same; ++k) {
        if (k + Ahead < n)
            store.prefetch(int(run[k + Ahead].row) + 1);
        QByteArrayView bytes;
        same = cellOf(k, &bytes) && bytes == first;
    }
    const auto byRow = [](const Item &a, const Item &b) { return a.row < b.row; };
    if (same) {
        std::sort(run, runEnd, byRow);
        return;
    }
    constexpr size_t CachedKeysUpTo = 4096;
    if (n > CachedKeysUpTo) {
        std::sort(run, runEnd, [&](const Item &a, const Item &b) {
            int c = compareFullKeys(store, int(a.row) + 1, int(b.row) + 1, col);
            if (descending)
                c = -c;
            return c != 0 ? c < 0 : a.row < b.row;
        });
        return;
    }

    struct Cell
    {
        QByteArrayView bytes;
        bool narrow = false;
        bool expansion = false;
        QByteArray key; // the full key, where no character expands
    };
    QVarLengthArray<Cell, 16> cells(static_cast<qsizetype>(n));
    for (size_t k = 0; k < n; ++k) {
        Cell &cell = cells[qsizetype(k)];
        const int row = int(run[k].row) + 1;
        cell.narrow = cellOf(k, &cell.bytes);
        cell.expansion = hasExpansion(store, row, col);
        if (!cell.expansion)
            cell.key = fullKey(store, row, col);
    }
    // The same order as compareFullKeys, from the cells and keys above.
    const auto compare = [&](size_t a, size_t b) {
        const Cell &ca = cells[qsizetype(a)];
        const Cell &cb = cells[qsizetype(b)];
        if (ca.narrow && cb.narrow && ca.bytes == cb.bytes)
            return 0;
        if (ca.expansion || cb.expansion)
            return gridsort::compareTexts(store.text(int(run[a].row) + 1, col),
                                          store.text(int(run[b].row) + 1, col));
        return ca.key < cb.key ? -1 : (cb.key < ca.key ? 1 : 0);
    };
    QVarLengthArray<quint32, 16> places(static_cast<qsizetype>(n));
    std::iota(places.begin(), places.end(), 0u);
    std::sort(places.begin(), places.end(), [&](quint32 a, quint32 b) {
        int c = compare(a, b);
        if (descending)
            c = -c;
        return c != 0 ? c < 0 : run[a].row < run[b].row;
    });
    QVarLengthArray<Item, 16> sorted(static_cast<qsizetype>(n));
    for (size_t k = 0; k < n; ++k)
        sorted[qsizetype(k)] = run[places[qsizetype(k)]];
    std::copy(sorted.begin(), sorted.end(), run);
}

// Sorts by the keys a chunk at a time, most significant first: a run of
// items with the same chunk loads its next chunk and is sorted again, so a
// comparison only ever looks at two items. Items equal in their whole
// first-level keys are ordered by their full keys, then by row number.
//
// A large range is first split around a pivot chunk, a pass over it at a
// time, so that the sort can stop at short intervals when asked to. False
// when it stopped.
//
// Sorts items [begin, end) of the array at items; with sameFirstChunk, the
// range is a run of items with the same first chunk (as sortRun below takes it).
bool sortItems(const RowStore &store, Item *items, size_t begin, size_t end, bool sameFirstChunk,
               const KeyRests &keys, int col, bool descending, const std::atomic<bool> *stop, Meter &meter)
{
    // The items that stand in their place, not yet added to the meter.
    quint64 placed = 0;
    const auto byChunk = [descending](const Item &a, const Item &b) {
        return descending ? chunkLess(b, a) : chunkLess(a, b);
    };

    struct Range
    {
        size_t begin;
        size_t end;
        quint32 depth; // rest bytes already loaded before this chunk
        quint32 splits = 0;
    };
    // Ranges above this size are split around a pivot chunk into the
    // smaller, the equal and the greater items, as a three-way quicksort
    // does: the equal ones go on to their next chunk at once. Titles share
    // their beginnings, so a range holds few distinct chunks, and such a
    // split leaves fewer rounds than a sort that tells equal chunks apart
    // no faster than distinct ones. Smaller ranges are sorted whole.
    constexpr size_t SplitAbove = 64;
    constexpr quint32 MaxSplits = 40;
    std::vector<Range> pending;
    // Runs whose next chunk is still to be loaded, and their items.
    std::vector<Range> loading;
    size_t loadingItems = 0;
    // A run of items with the same chunk: sorted by their full keys when the
    // chunk holds the keys' end, otherwise by their next chunk (loaded with
    // those of other runs, see loadRuns).
    const auto sortRun = [&](Item *run, Item *runEnd, quint32 depth) {
        if (runEnd - run < 2 || (run->low & 0xFF) == 0) {
            if (runEnd - run >= 2)
                sortEqualFirstKeys(store, run, runEnd, col, descending);
            placed += quint64(runEnd - run);
            if (placed >= Meter::Batch) {
                meter.add(placed);
                placed = 0;
            }
            return;
        }
        loading.push_back({size_t(run - items), size_t(runEnd - items), depth + ChunkBytes});
        loadingItems += size_t(runEnd - run);
    };
    // Loads the next chunk of the items of the runs in loading, which then
    // go to be sorted. The items' rests lie anywhere in the rest buffers, so
    // the memory of the items some places ahead is asked for before it is
    // read: their offsets first, their key bytes once the offsets have come.
    const auto loadRuns = [&] {
        constexpr size_t Ahead = 8;
        // A place in the items of the runs, one run after another.
        struct Cursor
        {
            size_t run;
            size_t at;
        };
        const size_t to = loading.size();
        const auto step = [&](Cursor &c) {
            if (c.run < to && ++c.at == loading[c.run].end && ++c.run < to)
                c.at = loading[c.run].begin;
        };
        Cursor load{0, to > 0 ? loading[0].begin : 0};
        Cursor rest = load;
        Cursor offset = load;
        const auto askOffset = [&] {
            if (offset.run < to)
                keys.prefetchOffset(items[offset.at].row);
            step(offset);
        };
        const auto askRest = [&] {
            if (rest.run < to)
                keys.prefetchRest(items[rest.at].row, loading[rest.run].depth - ChunkBytes);
            step(rest);
        };
        for (size_t k = 0; k < Ahead; ++k)
            askOffset();
        for (size_t k = 0; k < Ahead; ++k) {
            askOffset();
            askRest();
        }
        while (load.run < to) {
            askOffset();
            askRest();
            Item &item = items[load.at];
            quint32 left = 0;
            const unsigned char *bytes = keys.restOf(item.row, loading[load.run].depth - ChunkBytes, &left);
            loadChunk(item, bytes, left);
            step(load);
        }
        pending.insert(pending.end(), loading.begin(), loading.end());
        loading.clear();
        loadingItems = 0;
    };
    // The loads wait until they are many, so that their memory is asked for
    // far enough ahead.
    constexpr size_t LoadTogether = 4096;

    if (sameFirstChunk)
        sortRun(items + begin, items + end, 0);
    else
        pending.push_back({begin, end, 0});
    for (;;) {
        if (pending.empty() || loadingItems >= LoadTogether) {
            if (loading.empty())
                break;
            loadRuns();
        }
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        const Range range = pending.back();
        pending.pop_back();
        Item *first = items + range.begin;
        Item *last = items + range.end;
        if (range.end - range.begin > SplitAbove && range.splits < MaxSplits) {
            // Median of three as the pivot; the items with its chunk end up
            // between the smaller and the greater ones.
            Item a = *first, b = first[(last - first) / 2], c = last[-1];
            if (byChunk(b, a))
                std::swap(a, b);
            if (byChunk(c, b))
                std::swap(b, c);
            if (byChunk(b, a))
                std::swap(a, b);
            const Item pivot = b;
            Item *lower = std::partition(first, last, [&](const Item &x) { return byChunk(x, pivot); });
            Item *upper = std::partition(lower, last, [&](const Item &x) { return !byChunk(pivot, x); });
            pending.push_back({range.begin, size_t(lower - items), range.depth, range.splits + 1});
            pending.push_back({size_t(upper - items), range.end, range.depth, range.splits + 1});
            sortRun(lower, upper, range.depth);
            continue;
        }
        std::sort(first, last, byChunk);
        for (Item *run = first; run != last;) {
            Item *runEnd = run + 1;
            while (runEnd != last && sameChunk(*run, *runEnd))
                ++runEnd;
            sortRun(run, runEnd, range.depth);
            run = runEnd;
        }
    }
    meter.add(placed);
    return true;
}

// Makes the first-level key of a data row's cell; the key lives until the
// next one is made.
class KeyMaker
{
public:
    const unsigned char *make(const RowStore &store, quint32 row, int col, qsizetype *length)
    {
        QByteArrayView cell;
        if (!store.cellBytes(int(row) + 1, col, &cell)) {
            m_wide = gridsort::sortKey(store.text(int(row) + 1, col), gridsort::Levels::First);
            *length = m_wide.size();
            return reinterpret_cast<const unsigned char *>(m_wide.constData());
        }
        const auto needed = size_t(gridsort::maxKeySize(cell.size()));
        if (m_buffer.size() < needed)
            m_buffer.resize(std::max<size_t>(needed, 256));
        *length = gridsort::writeKey(cell, m_buffer.data(), gridsort::Levels::First);
        return m_buffer.data();
    }

private:
    std::vector<unsigned char> m_buffer;
    QByteArray m_wide;
};

// Builds the first-level keys of data rows part.first to end - 1 into their
// items (items[0] for row part.first) and part; false when stop turned true.
bool buildKeys(const RowStore &store, int col, KeyPart &part, quint32 end, Item *items,
               const std::atomic<bool> *stop, Meter &meter)
{
    const quint32 count = end - part.first;
    part.offsets.reserve(size_t(count) + 1);
    KeyMaker maker;
    // The rest buffer is sized from the keys of a sample of the rows, a
    // little more than they tell: each time it grows, its bytes are copied
    // and more fresh pages are faulted in. Room never written costs no memory;
    // a sample of long cells asks for no more than MaxRestPerRow a row, and
    // the buffer grows past that as before.
    constexpr quint32 Samples = 128;
    constexpr size_t MaxRestPerRow = 64;
    const quint32 samples = std::min(count, Samples);
    size_t sampled = 0;
    for (quint32 k = 0; k < samples; ++k) {
        qsizetype length = 0;
        maker.make(store, part.first + quint32(quint64(k) * count / samples), col, &length);
        sampled += size_t(std::max<qsizetype>(length - qsizetype(ChunkBytes), 0));
    }
    if (sampled > 0) {
        const size_t perRow = sampled / samples;
        part.rest.reserve(size_t(count) * std::min(perRow + perRow / 8 + 1, MaxRestPerRow) + 4096);
    }
    quint32 told = part.first; // the keys made before this row are told to the meter
    for (quint32 i = part.first; i < end; ++i) {
        if ((i & 0xFFFF) == 0) {
            if (stop && stop->load(std::memory_order_relaxed))
                return false;
            meter.add(i - told);
            told = i;
        }
        qsizetype length = 0;
        const unsigned char *key = maker.make(store, i, col, &length);
        Item &item = items[i - part.first];
        loadChunk(item, key, length);
        item.row = i;
        part.offsets.push_back(part.rest.size());
        if (length > qsizetype(ChunkBytes)) {
            if (part.rest.empty())
                part.rest.reserve(size_t(count) * 16);
            part.rest.insert(part.rest.end(), key + ChunkBytes, key + length);
        }
    }
    part.offsets.push_back(part.rest.size());
    meter.add(end - told);
    return true;
}

// From this many rows on, the keys are built and the items sorted on two
// threads; below it, handing half the work to the other thread costs more
// than it saves.
constexpr int TwoThreadsFrom = 1 << 15;

// The number of data rows of store to sort by col; 0 when there is nothing
// to sort (fewer than two rows, or no such column).
quint32 rowsToSort(const RowStore &store, int col)
{
    const int n = store.rows() - 1;
    return col < 0 || col >= store.cols() || n < 2 ? 0 : quint32(n);
}

// The items of data rows first to first + count - 1 (at least two) in the
// order sortedOrder() tells for them; false when stop turned true.
bool sortedItems(const RowStore &store, int col, bool descending, const std::atomic<bool> *stop, Items &items,
                 quint32 first, quint32 count, Meter &meter)
{
    const bool both = count >= 256 && twothreads::worthTwo(count, TwoThreadsFrom);

    // One first-level key a row, built once; its first chunk sits in the
    // item itself, the rest in a buffer of its thread's part. The items are
    // written as they are made, never zero-filled first.
    items.resize(static_cast<size_t>(count));
    KeyRests keys;
    keys.parts.resize(both ? 2 : 1);
    keys.parts.front().first = first;
    keys.parts.back().first = both ? first + count / 2 : first;
    bool built[2] = {true, true};
    twothreads::run(
        int(keys.parts.size()),
        [&](int p) {
            KeyPart &part = keys.parts[size_t(p)];
            const quint32 end =
                p + 1 < int(keys.parts.size()) ? keys.parts[size_t(p) + 1].first : first + count;
            built[p] = buildKeys(store, col, part, end, items.data() + (part.first - first), stop, meter);
        },
        [](int) { return true; });
    if (!built[0] || !built[1])
        return false;

    if (!both) {
        if (!sortItems(store, items.data(), 0, items.size(), false, keys, col, descending, stop, meter))
            return false;
    } else {
        // One pass splits the items around a pivot chunk near their median
        // into the smaller, the equal and the greater ones; the two threads
        // then sort the smaller and the equal ones, and the greater ones.
        // The order is the one a single thread finds: it is decided by the
        // keys and the row numbers alone.
        const auto byChunk = [descending](const Item &a, const Item &b) {
            return descending ? chunkLess(b, a) : chunkLess(a, b);
        };
        std::vector<Item> sample;
        constexpr size_t SampleSize = 255;
        for (size_t k = 0; k < SampleSize; ++k)
            sample.push_back(items[k * items.size() / SampleSize]);
        std::nth_element(sample.begin(), sample.begin() + SampleSize / 2, sample.end(), byChunk);
        const Item pivot = sample[SampleSize / 2];
        Item *begin = items.data();
        Item *end = begin + items.size();
        Item *lower = std::partition(begin, end, [&](const Item &x) { return byChunk(x, pivot); });
        Item *upper = std::partition(lower, end, [&](const Item &x) { return !byChunk(pivot, x); });
        bool sorted[2] = {true, true};
        twothreads::run(
            2,
            [&](int p) {
                if (p == 0)
                    sorted[0] = sortItems(store, begin, 0, size_t(lower - begin), false, keys, col,
                                          descending, stop, meter) &&
                                sortItems(store, begin, size_t(lower - begin), size_t(upper - begin), true,
                                          keys, col, descending, stop, meter);
                else
                    sorted[1] = sortItems(store, begin, size_t(upper - begin), items.size(), false, keys, col,
                                          descending, stop, meter);
            },
            [](int) { return true; });
        if (!sorted[0] || !sorted[1])
            return false;
    }
    return true;
}

// Data rows begin to end - 1, in sorted order.
struct Run
{
    size_t begin;
    size_t end;
};

// Merges sorted runs of rows. From the front it takes the smallest rows
// first; from the back the greatest first, each run read from its end. The
// order of two rows is that of sortItems: first-level keys, then the full
// keys, then the row numbers, a strict order in which no two rows are
// equal; so the smallest half taken from the front and the greatest half
// taken from the back make up the whole merge, on two threads.
class Merge
{
public:
    Merge(const RowStore &store, int col, const std::vector<Run> &runs, bool fromBack)
        : m_store(store), m_col(col), m_fromBack(fromBack)
    {
        // A tree of winners over the runs, its leaves padded to a power of
        // two with runs that are done: m_tree[1] is the run whose head comes
        // next, m_tree[leaves + r] is run r.
        while (m_leaves < runs.size())
            m_leaves *= 2;
        m_heads = std::vector<Head>(m_leaves);
        for (size_t r = 0; r < runs.size(); ++r) {
            Head &head = m_heads[r];
            head.next = fromBack ? runs[r].end : runs[r].begin;
            head.end = fromBack ? runs[r].begin : runs[r].end;
            advance(head);
        }
        m_tree.resize(2 * m_leaves);
        for (size_t r = 0; r < m_leaves; ++r)
            m_tree[m_leaves + r] = quint32(r);
        for (size_t node = m_leaves - 1; node >= 1; --node)
            m_tree[node] = winner(m_tree[2 * node], m_tree[2 * node + 1]);
    }

    // Writes the next count rows to out: forwards from out[0], or from the
    // back backwards from out[count - 1]. False when stop turned true.
    bool take(quint32 *out, size_t count, const std::atomic<bool> *stop, Meter &meter)
    {
        for (size_t i = 0; i < count; ++i) {
            if ((i & 0xFFFF) == 0) {
                if (stop && stop->load(std::memory_order_relaxed))
                    return false;
                meter.add(i == 0 ? 0 : 0x10000);
            }
            const quint32 r = m_tree[1];
            Head &head = m_heads[r];
            out[m_fromBack ? count - 1 - i : i] = head.row;
            advance(head);
            for (size_t node = (m_leaves + r) / 2; node >= 1; node /= 2)
                m_tree[node] = winner(m_tree[2 * node], m_tree[2 * node + 1]);
        }
        meter.add(count == 0 ? 0 : ((count - 1) & 0xFFFF) + 1);
        return true;
    }

private:
    // The keys of a run's next rows are made a batch at a time: the rows'
    // cells are looked up first, so that the memory reads of the batch (its
    // rows lie anywhere in the store) overlap, and then their keys are made.
    static constexpr size_t Batch = 64;
    struct Head
    {
        size_t next = 0; // the next row to take is data row next, or next - 1 from the back
        size_t end = 0;
        bool done = true;
        quint32 row = 0;
        const unsigned char *key = nullptr;
        qsizetype length = 0;
        bool narrow = false; // the row's cell is in windows-1250 bytes, cell
        QByteArrayView cell;
        // The batch: its rows, their cells, their keys one after the other,
        // where each key ends, and the place of the head in it.
        quint32 rows[Batch];
        QByteArrayView cells[Batch];
        bool narrows[Batch];
        size_t ends[Batch];
        size_t count = 0;
        size_t taken = 0;
        std::vector<unsigned char> keys;
    };

    void refill(Head &head)
    {
        head.count = std::min(Batch, m_fromBack ? head.next - head.end : head.end - head.next);
        head.taken = 0;
        QByteArrayView *cells = head.cells;
        bool *narrow = head.narrows;
        // The run's records lie in order, so their bytes can be asked for
        // all at once, before the first of them is read.
        for (size_t k = 0; k < head.count; ++k) {
            head.rows[k] = quint32(m_fromBack ? --head.next : head.next++);
            m_store.prefetch(int(head.rows[k]) + 1);
        }
        for (size_t k = 0; k < head.count; ++k)
            narrow[k] = m_store.cellBytes(int(head.rows[k]) + 1, m_col, &cells[k]);
        size_t size = 0;
        for (size_t k = 0; k < head.count; ++k)
            size += narrow[k] ? size_t(gridsort::maxKeySize(cells[k].size())) : 0;
        if (head.keys.size() < size)
            head.keys.resize(size);
        size_t at = 0;
        for (size_t k = 0; k < head.count; ++k) {
            if (narrow[k]) {
                at += size_t(gridsort::writeKey(cells[k], head.keys.data() + at, gridsort::Levels::First));
            } else {
                const QByteArray wide =
                    gridsort::sortKey(m_store.text(int(head.rows[k]) + 1, m_col), gridsort::Levels::First);
                if (head.keys.size() < at + size_t(wide.size()) + size)
                    head.keys.resize(at + size_t(wide.size()) + size);
                std::memcpy(head.keys.data() + at, wide.constData(), size_t(wide.size()));
                at += size_t(wide.size());
            }
            head.ends[k] = at;
        }
    }

    void advance(Head &head)
    {
        if (head.taken == head.count) {
            if (head.next == head.end) {
                head.done = true;
                return;
            }
            refill(head);
        }
        head.done = false;
        const size_t k = head.taken++;
        const size_t begin = k == 0 ? 0 : head.ends[k - 1];
        head.row = head.rows[k];
        head.narrow = head.narrows[k];
        head.cell = head.cells[k];
        head.key = head.keys.data() + begin;
        head.length = qsizetype(head.ends[k] - begin);
    }

    // Below 0 when a's head comes before b's head in the sorted order.
    int compare(const Head &a, const Head &b) const
    {
        int c = std::memcmp(a.key, b.key, size_t(std::min(a.length, b.length)));
        if (c == 0 && a.length != b.length)
            c = a.length < b.length ? -1 : 1;
        if (c == 0 && !(a.narrow && b.narrow && a.cell == b.cell))
            c = compareFullKeys(m_store, int(a.row) + 1, int(b.row) + 1, m_col);
        if (c == 0)
            c = a.row < b.row ? -1 : 1;
        return c;
    }

    // Of runs a and b, the one whose head is taken first.
    quint32 winner(quint32 a, quint32 b) const
    {
        const Head &ha = m_heads[a];
        const Head &hb = m_heads[b];
        if (ha.done || hb.done)
            return ha.done ? b : a;
        const int c = compare(ha, hb);
        return (m_fromBack ? c > 0 : c < 0) ? a : b;
    }

    const RowStore &m_store;
    const int m_col;
    const bool m_fromBack;
    std::vector<Head> m_heads;
    size_t m_leaves = 1;
    std::vector<quint32> m_tree;
};

// The run size of sortRows: a run's items and key rest offsets take 24
// bytes a row while it is sorted, and its key bytes past the twelfth. Up
// to this many rows (a table of a million among them) the sort is whole.
constexpr int RunRows = 1 << 20;

} // namespace

std::vector<quint32> sortedOrder(const RowStore &store, int col, bool descending,
                                 const std::atomic<bool> *stop, std::atomic<int> *progress)
{
    const quint32 n = rowsToSort(store, col);
    Meter meter(progress, 2 * quint64(n));
    Items items;
    if (n == 0 || !sortedItems(store, col, descending, stop, items, 0, n, meter))
        return {};
    std::vector<quint32> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].row;
    meter.finish();
    return order;
}

bool sortRows(RowStore &store, int col, const std::atomic<bool> *stop, std::atomic<int> *progress)
{
    return sortRowsInRuns(store, col, RunRows, stop, progress);
}

bool sortRowsInRuns(RowStore &store, int col, int runRows, const std::atomic<bool> *stop,
                    std::atomic<int> *progress)
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const quint32 n = rowsToSort(store, col);
    runRows = std::max(runRows, 2);
    // Keys and places for every row, and a merge of them all when the rows
    // are sorted in runs.
    Meter meter(progress, (n <= quint32(runRows) ? 2 : 3) * quint64(n));
    if (n == 0) {
        if (!stopped())
            meter.finish();
        return !stopped();
    }

    if (n <= quint32(runRows)) {
        Items items;
        items.reserve(size_t(n) + 1);
        if (!sortedItems(store, col, false, stop, items, 0, n, meter))
            return false;
        // The rows in their new order take the items' memory, in place of
        // fresh memory: a row record is smaller than an item, and the items
        // have room for one more, the header row.
        const largeblocks::ReuseScope reuse;
        std::vector<quint32, UnfilledAllocator<quint32>> order(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            order[i] = items[i].row;
        items = Items();
        RowStore::Reordered rows = store.reordered(order.data(), order.size(), stop);
        if (stopped())
            return false;
        store.take(std::move(rows));
        meter.finish();
        return true;
    }

    // Many rows: runs of runRows consecutive rows are sorted one after the
    // other, each with the items and keys of its own rows only, and its rows
    // put in their order in place; the runs are then merged into the order.
    // The merge reads each run's records in turn, so that it can ask for
    // the bytes of many rows at once. Beyond the memory of one run, the sort
    // takes 8 bytes a row.
    std::vector<Run> runs;
    {
        // Each run's arrays take the blocks the run before it freed.
        const largeblocks::ReuseScope reuse;
        std::vector<quint32, UnfilledAllocator<quint32>> sorted;
        for (quint32 first = 0; first < n; first += quint32(runRows)) {
            const quint32 count = std::min(n - first, quint32(runRows));
            runs.push_back({first, size_t(first) + count});
            if (count < 2) {
                meter.add(2 * quint64(count));
                continue;
            }
            Items items;
            if (!sortedItems(store, col, false, stop, items, first, count, meter))
                return false;
            sorted.resize(count);
            for (quint32 k = 0; k < count; ++k)
                sorted[k] = items[k].row;
            store.reorderRange(first, sorted.data(), count);
        }
    }

    std::vector<quint32, UnfilledAllocator<quint32>> order(n);
    const bool both = twothreads::worthTwo(n, TwoThreadsFrom);
    const size_t front = both ? n / 2 : n;
    bool merged[2] = {true, true};
    twothreads::run(
        both ? 2 : 1,
        [&](int p) {
            Merge merge(store, col, runs, p == 1);
            merged[p] = p == 0 ? merge.take(order.data(), front, stop, meter)
                               : merge.take(order.data() + front, n - front, stop, meter);
        },
        [](int) { return true; });
    if (!merged[0] || !merged[1] || stopped())
        return false;
    // Making the new table from the order reads the rows independently of
    // each other, several times quicker than following the permutation's
    // cycles in place, one dependent read at a time.
    RowStore::Reordered rows = store.reordered(order.data(), order.size(), stop);
    if (stopped())
        return false;
    store.take(std::move(rows));
    meter.finish();
    return true;
}

} // namespace rowsort
