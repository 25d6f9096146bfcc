#pragma once

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QFont>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The cells of a Grid. Grid rows count from the header row 0; the data rows
// 1 .. rows() - 1 are the model's rows 0 .. rows() - 2, and the header row
// reaches views through headerData(Qt::Horizontal).
//
// Storage is built for a million rows: a row is a 16-byte record pointing
// at its windows-1250 bytes (the cells joined by tabs, at most cols() of
// them) in large shared blocks, decoded only when a cell is read. A row
// whose text windows-1250 cannot hold, or whose cell holds a tab, keeps
// its cells as strings instead; the header row always does. Alignment and
// boldness are two bits a cell in the row record for columns 0 to 7, and a
// sparse table for the rest.
//
// Rows reach views in batches: rowCount() counts the rows reported so far,
// and flush() reports every row added since in one insertion, and every
// changed cell in one dataChanged. A flush runs on its own after the
// current event, and whenever flush() is called. Removing rows, changing
// the column count and sorting reach views at once.
struct GridSortItem;

class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Header row included. Fewer rows drop rows at the end (1 keeps only the
    // header row); more add empty rows. Values below 1 count as 1.
    int rows() const { return int(m_rows.size()); }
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

    // A new last row from a line split at tabs; fields beyond the last
    // column are dropped.
    void appendLine(QByteArrayView cp1250Line);
    void appendLine(const QString &line);

    // Out-of-range cells read as empty and ignore writes.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    bool isCentred(int row, int col) const;
    void setCentred(int row, int col, bool centred);
    bool isBold(int row, int col) const;
    void setBold(int row, int col, bool bold);

    // Runs the long part of a sort, which only reads the model and may run
    // on another thread while views keep reading it; the part returns soon
    // once stop reads true, and the sort then leaves the rows as they were.
    using SortPart = std::function<void(const std::atomic<bool> &stop)>;
    using SortRunner = std::function<void(const SortPart &part)>;

    // Sorts the data rows by column col (stable; the header row stays
    // first) in the order of gridsort's keys. The rows change, and views
    // hear of it, on the calling thread after the long part, which goes to
    // the runner when there are many rows.
    void sortRows(int col, bool descending = false, const SortRunner &runner = {});

    // The font that views draw with; bold cells use its bold.
    void setFont(const QFont &font);

    // Reports pending rows and changed cells to views now.
    void flush();
    int pendingRows() const { return rows() - 1 - m_reported; }

private:
    struct Row
    {
        quint32 chunk = 0; // storage block, or index into m_wide for a Wide row
        quint32 offset = 0;
        quint32 length = 0;
        quint16 format = 0; // columns 0..7: bit 2c centred, bit 2c + 1 bold
        quint16 flags = 0;
    };
    enum RowFlag : quint16 { Wide = 1 };
    enum FormatBit : quint8 { Centred = 1, Bold = 2 };
    static constexpr int RowFormatColumns = 8;

    struct Chunk
    {
        std::unique_ptr<char[]> data;
        quint32 capacity = 0;
        quint32 used = 0;
    };

    QByteArrayView bytesOf(const Row &row) const;
    void store(QByteArrayView bytes, Row &row);
    void replaceBytes(Row &row, QByteArrayView bytes);
    void dropBytes(const Row &row);
    void compactIfWasteful();
    quint32 newWideRow(QStringList cells);
    void releaseRow(const Row &row);

    QByteArray fullKey(int row, int col) const;
    bool sortItems(std::vector<GridSortItem> &items, const std::vector<unsigned char> &rest, int col,
                   bool descending, const std::atomic<bool> &stop) const;
    quint8 formatOf(int row, int col) const;
    void setFormatBit(int row, int col, quint8 bit, bool on);
    void cellChanged(int row);
    void scheduleFlush();

    static quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    std::vector<Row> m_rows;
    std::vector<Chunk> m_chunks;
    qint64 m_liveBytes = 0;
    qint64 m_deadBytes = 0;
    std::vector<QStringList> m_wide;
    std::vector<quint32> m_freeWide;
    QHash<quint64, quint8> m_extraFormat; // cellKey -> FormatBit, columns from 8 on
    int m_cols = 3;

    int m_reported = 0;   // data rows that views know of
    int m_dirtyFirst = 0; // model rows changed since the last flush
    int m_dirtyLast = -1;
    bool m_headerDirty = false;
    bool m_flushQueued = false;

    QFont m_font;
    QFont m_boldFont;
    bool m_hasFont = false;
};
