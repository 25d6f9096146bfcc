#pragma once

#include "core/LargeBlocks.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

// Where rows of record lines go: the results of a search or listing, one
// line at a time. The row store below is the one the program fills.
class RowTarget
{
public:
    virtual ~RowTarget() = default;
    // Header row plus data rows.
    virtual int rows() const = 0;
    // A new last row from a line split at tabs; fields beyond the last
    // column are dropped.
    virtual void appendLine(QByteArrayView cp1250Line) = 0;
    virtual void appendLine(const QString &line) = 0;
    // Out-of-range cells ignore writes.
    virtual void setText(int row, int col, const QString &text) = 0;
};

// The rows of a table, built for ten million rows. Row 0 is the header row.
// A row is a 4-byte record pointing at its windows-1250 bytes (the cells
// joined by tabs, at most cols() of them) in large shared blocks, decoded
// only when a cell is read. A row's last cell may be one of the store's
// shared cells (a section's name that every row of the section ends with),
// held once and named by one byte in the row. A row whose text windows-1250
// cannot hold, whose cell holds a tab, or that carries owner bits keeps its
// cells as strings instead; the header row always does. Each cell of
// columns 0 to BitColumns - 1 carries two bits of the owner's (a grid keeps
// its cell format there): they go with the row when rows are reordered and
// with the column when it is dropped.
class RowStore : public RowTarget
{
public:
    RowStore();
    ~RowStore() override;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // Fewer rows drop rows at the end (1 keeps only the header row); more
    // add empty rows. Values below 1 count as 1.
    int rows() const override { return int(m_rows.size()); }
    void setRows(int n);
    // Makes room for n rows in all (header included) ahead of a load of
    // known size, so that the row table does not grow by copying midway; at
    // most MaxReservedRows. Untouched room costs address space only.
    static constexpr int MaxReservedRows = 1 << 24;
    void reserveRows(qint64 n);

    // Columns are added or dropped at the right; values below 1 count as 1,
    // values above MaxCols as MaxCols (a column count read from a damaged
    // index must not exhaust memory).
    static constexpr int MaxCols = 4096;
    int cols() const { return m_cols; }
    void setCols(int n);

    // A cell keeps at most the first MaxCellLength characters of its text,
    // as much as a table can show of it (no column is wider); the rest of a
    // longer field is passed over, and the fields after it keep their
    // columns. So a row of a record line of any length costs at most
    // cols() * (MaxCellLength + 1) bytes.
    static constexpr qsizetype MaxCellLength = 4096;
    // A row keeps at most MaxRowBytes bytes of its line.
    static constexpr qsizetype MaxRowBytes = qsizetype(1) << 30;
    void appendLine(QByteArrayView cp1250Line) override;
    void appendLine(const QString &line) override;

    // A shared cell: its number for appendLine below, or -1 when the store
    // holds MaxSharedCells others already, or the cell holds a tab or is
    // longer than MaxCellLength. The same bytes get the same number.
    static constexpr int MaxSharedCells = 255;
    int sharedCell(QByteArrayView cp1250Cell);
    // A new last row from a line's fields followed by shared cell number
    // shared as the next field; the same row as appendLine of the line
    // joined with the cell by a tab.
    void appendLine(QByteArrayView cp1250Fields, int shared);

    // Out-of-range cells read as empty and ignore writes.
    QString text(int row, int col) const;
    // The first maxLength characters of a cell.
    QString text(int row, int col, qsizetype maxLength) const;
    void setText(int row, int col, const QString &text) override;
    // Like setText; false when the cell already held text (or is out of range).
    bool changeText(int row, int col, const QString &text);

    // A cell's windows-1250 bytes without a copy; false for a row that keeps
    // its cells as strings (then text() is the cell).
    bool cellBytes(int row, int col, QByteArrayView *cell) const;

    static constexpr int BitColumns = 8;
    quint8 cellBits(int row, int col) const;
    void setCellBits(int row, int col, quint8 bits);

    // A store holds at most this many storage blocks (about 2 GiB of rows'
    // bytes); when it would need more, its further rows keep their cells as
    // strings. Tests lower it with setBlockLimit.
    static constexpr int MaxBlocks = 127;
    static void setBlockLimit(int blocks);

    // Puts the data rows in the given order: order[i] is the data row (0 for
    // the first row after the header) that becomes data row i. An order of
    // another length leaves the rows as they are.
    void reorder(const std::vector<quint32> &order);
    // The same for data rows first to first + count - 1 alone: order[i] is
    // the data row of that range that becomes data row first + i. An order
    // that names a row outside the range leaves the rows as they are.
    void reorderRange(quint32 first, const quint32 *order, size_t count);

    // Starts reading a row's record and bytes into the processor's cache,
    // ahead of the cellBytes() or text() that will read them.
    void prefetch(int row) const;

private:
    // A row record: 0 for a row without bytes; WideBit and an index into
    // m_wide for a row of strings; otherwise one more than the place of the
    // row's bytes, its storage block above OffsetBits and the offset in it.
    // The bytes begin with their length (times two, plus one when the row
    // ends with a shared cell) in 7-bit groups, low first, then the shared
    // cell's number when there is one, then the cells.
    using Row = quint32;
    static constexpr Row WideBit = 0x80000000u;
    static constexpr int OffsetBits = 24;
    static inline quint32 s_blockLimit = MaxBlocks;

public:
    // The reorder in two steps, for a store that others read meanwhile: the
    // rows in their new order are made from the const store (on any thread),
    // then put in place at once. Costs a second table of row records while
    // it lasts.
    class Reordered
    {
        friend class RowStore;
        std::vector<Row, largeblocks::Allocator<Row>> rows;
    };
    // Nothing (an empty result, which take() ignores) when stop, read now and
    // then, turned true meanwhile.
    Reordered reordered(const std::vector<quint32> &order, const std::atomic<bool> *stop = nullptr) const;
    Reordered reordered(const quint32 *order, size_t count, const std::atomic<bool> *stop = nullptr) const;
    // Takes rows made by reordered() of this store, unchanged since.
    void take(Reordered &&rows);

    // Exchanges the data rows of the two stores; each keeps its own header
    // row and column count (the rows that come in are cut or widened to it).
    // Costs no copy of the rows: a table filled elsewhere goes in at once.
    void swapDataRows(RowStore &other);

    // Moves the data rows of other to the end of this store, their bytes
    // without a copy (its storage blocks come along); other keeps its header
    // row only. Rows wider than this store's columns are cut to them. Lets
    // rows read on another thread into a store of their own join a table.
    void appendRows(RowStore &other);

private:
    struct ChunkFree
    {
        quint32 bytes;
        void operator()(char *block) const { largeblocks::release(block, bytes); }
    };
    struct Chunk
    {
        std::unique_ptr<char[], ChunkFree> data;
        quint32 capacity = 0;
        quint32 used = 0;
    };
    struct WideRow
    {
        QStringList cells;
        quint16 bits = 0; // columns 0..7: two bits each
    };
    // A stored row's bytes: the cells before the shared one, and that one.
    struct Line
    {
        QByteArrayView fields;
        QByteArrayView shared;
        bool hasShared = false;
    };
    // A row's bytes as stored: the shared cell's number (null: none), the
    // cells before it, and the size of it all.
    struct Stored
    {
        const char *number;
        QByteArrayView fields;
        qsizetype size;
    };

    static bool isWide(Row row) { return row & WideBit; }
    static quint32 wideIndex(Row row) { return row & ~WideBit; }
    char *bytesAt(Row row) const;
    static Stored storedAt(const char *data);
    Line lineOf(Row row) const;
    QByteArray joined(Row row) const;
    char *sharedNumberOf(Row row) const;
    QByteArrayView cellOf(Row row, int col) const;
    bool storeBlob(const char *head, int headSize, const char *bytes, qsizetype size, Row *row);
    Row place(QByteArrayView fields, int shared);
    Row wideRow(QStringList cells, quint16 bits = 0);
    void replaceBytes(Row &row, QByteArrayView bytes);
    void dropBytes(Row row);
    void compactIfWasteful();
    void releaseRow(Row row);
    QByteArrayView bounded(QByteArrayView line);
    void appendBounded(QByteArrayView fields, int shared);

    std::vector<Row, largeblocks::Allocator<Row>> m_rows;
    std::vector<Chunk> m_chunks;
    qint64 m_liveBytes = 0;
    qint64 m_deadBytes = 0;
    std::vector<WideRow> m_wide;
    std::vector<quint32> m_freeWide;
    std::vector<QByteArray> m_shared;
    QByteArray m_bounded; // a line with its long fields cut, on its way into a row
    int m_cols = 3;
};

// Splitting record lines into fields, without copies.
namespace fields {
// Length of the part of line that holds its first cols fields.
qsizetype lengthOf(QByteArrayView line, int cols);
// Field col of line; empty when the line has fewer fields.
QByteArrayView field(QByteArrayView line, int col);
} // namespace fields
