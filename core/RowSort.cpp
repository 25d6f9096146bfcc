#include "core/RowSort.h"

#include "core/GridSortKey.h"
#include "core/LargeBlocks.h"
#include "core/RowStore.h"
#include "core/two_threads.h"

#include <QByteArray>

#include <algorithm>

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

    // The key bytes of row past the first depth bytes of its rest.
    const unsigned char *restOf(quint32 row, quint32 depth, quint32 *left) const
    {
        const KeyPart &part = parts.size() > 1 && row >= parts[1].first ? parts[1] : parts[0];
        const quint32 k = row - part.first;
        const quint64 offset = part.offsets[k];
        const auto length = quint32(part.offsets[k + 1] - offset);
        *left = length > depth ? length - depth : 0;
        return *left ? part.rest.data() + offset + depth : nullptr;
    }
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
               const KeyRests &keys, int col, bool descending, const std::atomic<bool> *stop)
{
    const auto byChunk = [descending](const Item &a, const Item &b) {
        return descending ? chunkLess(b, a) : chunkLess(a, b);
    };
    const auto byFullKey = [&](const Item &a, const Item &b) {
        const int ra = int(a.row) + 1;
        const int rb = int(b.row) + 1;
        QByteArrayView ca;
        QByteArrayView cb;
        int c = 0;
        if (!store.cellBytes(ra, col, &ca) || !store.cellBytes(rb, col, &cb) || ca != cb) {
            if (hasExpansion(store, ra, col) || hasExpansion(store, rb, col)) {
                c = gridsort::compareTexts(store.text(ra, col), store.text(rb, col));
            } else {
                const QByteArray ka = fullKey(store, ra, col);
                const QByteArray kb = fullKey(store, rb, col);
                c = ka < kb ? -1 : (kb < ka ? 1 : 0);
            }
            if (descending)
                c = -c;
        }
        return c != 0 ? c < 0 : a.row < b.row;
    };

    struct Range
    {
        size_t begin;
        size_t end;
        quint32 depth; // rest bytes already loaded before this chunk
        quint32 splits = 0;
    };
    // Ranges above this size are split before they are sorted; a split
    // costs one pass, as a step of the sort itself would. A range of this
    // size sorts in a few tens of milliseconds, so a stop is heard soon.
    constexpr size_t SplitAbove = 1 << 18;
    constexpr quint32 MaxSplits = 40;
    std::vector<Range> pending;
    // A run of items with the same chunk: sorted by their full keys when the
    // chunk holds the keys' end, otherwise by their next chunk.
    const auto sortRun = [&](Item *run, Item *runEnd, quint32 depth) {
        if (runEnd - run < 2)
            return;
        if ((run->low & 0xFF) == 0) {
            std::sort(run, runEnd, byFullKey);
            return;
        }
        for (Item *item = run; item != runEnd; ++item) {
            quint32 left = 0;
            const unsigned char *bytes = keys.restOf(item->row, depth, &left);
            loadChunk(*item, bytes, left);
        }
        pending.push_back({size_t(run - items), size_t(runEnd - items), depth + ChunkBytes});
    };
    if (sameFirstChunk)
        sortRun(items + begin, items + end, 0);
    else
        pending.push_back({begin, end, 0});
    while (!pending.empty()) {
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
    return true;
}

// Builds the first-level keys of rows part.first to end - 1 into their items
// and part; false when stop turned true.
bool buildKeys(const RowStore &store, int col, KeyPart &part, quint32 end, Item *items,
               const std::atomic<bool> *stop)
{
    const quint32 count = end - part.first;
    part.offsets.reserve(size_t(count) + 1);
    std::vector<unsigned char> buffer(256);
    for (quint32 i = part.first; i < end; ++i) {
        if ((i & 0xFFFF) == 0 && stop && stop->load(std::memory_order_relaxed))
            return false;
        const unsigned char *key = nullptr;
        qsizetype length = 0;
        QByteArray wideKey;
        QByteArrayView cell;
        if (!store.cellBytes(int(i) + 1, col, &cell)) {
            wideKey = gridsort::sortKey(store.text(int(i) + 1, col), gridsort::Levels::First);
            key = reinterpret_cast<const unsigned char *>(wideKey.constData());
            length = wideKey.size();
        } else {
            const auto needed = size_t(gridsort::maxKeySize(cell.size()));
            if (buffer.size() < needed)
                buffer.resize(needed);
            length = gridsort::writeKey(cell, buffer.data(), gridsort::Levels::First);
            key = buffer.data();
        }
        Item &item = items[i];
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
    return true;
}

// From this many rows on, the keys are built and the items sorted on two
// threads; below it, handing half the work to the other thread costs more
// than it saves.
constexpr int TwoThreadsFrom = 1 << 15;

// The items of the data rows of store in the order sortedOrder() tells;
// false, with nothing to sort or when stop turned true.
bool sortedItems(const RowStore &store, int col, bool descending, const std::atomic<bool> *stop, Items &items)
{
    const int n = store.rows() - 1;
    if (col < 0 || col >= store.cols() || n < 2)
        return false;
    const bool both = n >= 256 && twothreads::worthTwo(n, TwoThreadsFrom);
    if (both) {
        // The collator sets itself up at its first use; that first use is
        // made here, on one thread, before two threads compare with it.
        gridsort::compareTexts(u"a", u"b");
    }

    // One first-level key a row, built once; its first chunk sits in the
    // item itself, the rest in a buffer of its thread's part. The items are
    // written as they are made, never zero-filled first.
    items.resize(static_cast<size_t>(n));
    KeyRests keys;
    keys.parts.resize(both ? 2 : 1);
    keys.parts.back().first = both ? quint32(n / 2) : 0;
    bool built[2] = {true, true};
    twothreads::run(
        int(keys.parts.size()),
        [&](int p) {
            KeyPart &part = keys.parts[size_t(p)];
            const quint32 end = p + 1 < int(keys.parts.size()) ? keys.parts[size_t(p) + 1].first : quint32(n);
            built[p] = buildKeys(store, col, part, end, items.data(), stop);
        },
        [](int) { return true; });
    if (!built[0] || !built[1])
        return false;

    if (!both) {
        if (!sortItems(store, items.data(), 0, items.size(), false, keys, col, descending, stop))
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
        Item *first = items.data();
        Item *last = first + items.size();
        Item *lower = std::partition(first, last, [&](const Item &x) { return byChunk(x, pivot); });
        Item *upper = std::partition(lower, last, [&](const Item &x) { return !byChunk(pivot, x); });
        bool sorted[2] = {true, true};
        twothreads::run(
            2,
            [&](int p) {
                if (p == 0)
                    sorted[0] = sortItems(store, first, 0, size_t(lower - first), false, keys, col,
                                          descending, stop) &&
                                sortItems(store, first, size_t(lower - first), size_t(upper - first), true,
                                          keys, col, descending, stop);
                else
                    sorted[1] = sortItems(store, first, size_t(upper - first), items.size(), false, keys, col,
                                          descending, stop);
            },
            [](int) { return true; });
        if (!sorted[0] || !sorted[1])
            return false;
    }
    return true;
}

} // namespace

std::vector<quint32> sortedOrder(const RowStore &store, int col, bool descending,
                                 const std::atomic<bool> *stop)
{
    Items items;
    if (!sortedItems(store, col, descending, stop, items))
        return {};
    std::vector<quint32> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].row;
    return order;
}

bool sortRows(RowStore &store, int col, const std::atomic<bool> *stop)
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    Items items;
    items.reserve(size_t(std::max(store.rows(), 1)));
    if (!sortedItems(store, col, false, stop, items))
        return !stopped();
    // The rows in their new order take the items' memory, in place of fresh
    // memory: a row record is as large as an item, and the items have room
    // for one more, the header row.
    const largeblocks::ReuseScope reuse;
    std::vector<quint32, UnfilledAllocator<quint32>> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].row;
    items = Items();
    RowStore::Reordered rows = store.reordered(order.data(), order.size(), stop);
    if (stopped())
        return false;
    store.take(std::move(rows));
    return true;
}

} // namespace rowsort
