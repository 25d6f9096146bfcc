#include "core/RowSort.h"

#include "core/GridSortKey.h"
#include "core/LargeBlocks.h"
#include "core/RowStore.h"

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
using Items = std::vector<Item, largeblocks::Allocator<Item>>;
using Rest = std::vector<unsigned char, largeblocks::Allocator<unsigned char>>;
// Where the rest of each row's key begins in the rest buffer; one more entry
// marks the end of the last.
using RestOffsets = std::vector<quint64, largeblocks::Allocator<quint64>>;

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
bool sortItems(const RowStore &store, Items &items, const Rest &rest, const RestOffsets &offsets, int col,
               bool descending, const std::atomic<bool> *stop)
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
    std::vector<Range> pending{{0, items.size(), 0}};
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
            const quint64 offset = offsets[item->row];
            const auto length = quint32(offsets[item->row + 1] - offset);
            const quint32 left = length > depth ? length - depth : 0;
            loadChunk(*item, left ? rest.data() + offset + depth : nullptr, left);
        }
        pending.push_back({size_t(run - items.data()), size_t(runEnd - items.data()), depth + ChunkBytes});
    };
    while (!pending.empty()) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        const Range range = pending.back();
        pending.pop_back();
        Item *first = items.data() + range.begin;
        Item *last = items.data() + range.end;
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
            pending.push_back({range.begin, size_t(lower - items.data()), range.depth, range.splits + 1});
            pending.push_back({size_t(upper - items.data()), range.end, range.depth, range.splits + 1});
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

} // namespace

std::vector<quint32> sortedOrder(const RowStore &store, int col, bool descending,
                                 const std::atomic<bool> *stop)
{
    const int n = store.rows() - 1;
    if (col < 0 || col >= store.cols() || n < 2)
        return {};

    // One first-level key a row, built once; its first chunk sits in the
    // item itself, the rest in one shared buffer. The items are written as
    // they are made, never zero-filled first.
    Items items;
    items.reserve(static_cast<size_t>(n));
    RestOffsets offsets;
    offsets.reserve(static_cast<size_t>(n) + 1);
    Rest rest;
    std::vector<unsigned char> buffer(256);
    for (int i = 0; i < n; ++i) {
        if ((i & 0xFFFF) == 0 && stop && stop->load(std::memory_order_relaxed))
            return {};
        const unsigned char *key = nullptr;
        qsizetype length = 0;
        QByteArray wideKey;
        QByteArrayView cell;
        if (!store.cellBytes(i + 1, col, &cell)) {
            wideKey = gridsort::sortKey(store.text(i + 1, col), gridsort::Levels::First);
            key = reinterpret_cast<const unsigned char *>(wideKey.constData());
            length = wideKey.size();
        } else {
            const auto needed = size_t(gridsort::maxKeySize(cell.size()));
            if (buffer.size() < needed)
                buffer.resize(needed);
            length = gridsort::writeKey(cell, buffer.data(), gridsort::Levels::First);
            key = buffer.data();
        }
        Item &item = items.emplace_back();
        loadChunk(item, key, length);
        item.row = quint32(i);
        offsets.push_back(rest.size());
        if (length > qsizetype(ChunkBytes)) {
            if (rest.empty())
                rest.reserve(size_t(n) * 16);
            rest.insert(rest.end(), key + ChunkBytes, key + length);
        }
    }
    offsets.push_back(rest.size());

    if (!sortItems(store, items, rest, offsets, col, descending, stop))
        return {};
    Rest().swap(rest);
    RestOffsets().swap(offsets);

    std::vector<quint32> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].row;
    return order;
}

} // namespace rowsort
