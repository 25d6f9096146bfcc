#pragma once

#include "core/RowStore.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>

#include <vector>

// The cells of a Grid, over a RowStore. Grid rows count from the header
// row 0; the data rows 1 .. rows() - 1 are the model's rows 0 .. rows() - 2,
// and the header row reaches views through headerData(Qt::Horizontal).
// Alignment and boldness are the store's two bits a cell for columns 0 to
// 7, and a sparse table for the rest.
//
// Rows reach views in batches: rowCount() counts the rows reported so far,
// and flush() reports the rows added since in one insertion (a million at
// most: more follow in further flushes after the window's other events),
// and every changed cell in one dataChanged. A flush runs on its own after
// the current event, and whenever flush() is called. Removing rows,
// swapping the data rows and changing the column count reach views at once.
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
    int rows() const { return m_store.rows(); }
    void setRows(int n);

    // Columns are added or dropped at the right; values below 1 count as 1,
    // values above MaxCols as MaxCols.
    static constexpr int MaxCols = RowStore::MaxCols;
    int cols() const { return m_store.cols(); }
    void setCols(int n);

    // Out-of-range cells read as empty and ignore writes.
    QString text(int row, int col) const { return m_store.text(row, col); }
    // What views show of a cell: its first MaxShownLength characters. No
    // column is wide enough for more, and laying out a whole long cell would
    // take seconds at each paint.
    static constexpr qsizetype MaxShownLength = RowStore::MaxCellLength;
    QString shownText(int row, int col) const { return m_store.text(row, col, MaxShownLength); }
    void setText(int row, int col, const QString &text);
    bool isCentred(int row, int col) const;
    // The data rows' alignment by column, as a table's columns give it: the
    // data cells of a centred column show centred, whatever their own format.
    void setCentredColumns(std::vector<bool> centred);
    void setCentred(int row, int col, bool centred);
    bool isBold(int row, int col) const;
    void setBold(int row, int col, bool bold);

    // The font that views draw with; bold cells use its bold.
    void setFont(const QFont &font);

    // Reports pending rows and changed cells to views now.
    void flush();

    // Exchanges the data rows with those of rows (see RowStore::swapDataRows),
    // the header row and columns staying; views hear of it at once.
    void swapDataRows(RowStore &rows);
    int pendingRows() const { return rows() - 1 - m_reported; }

    // The rows, header row included, for reading (on any thread while
    // nothing changes them).
    const RowStore &store() const { return m_store; }
    // Puts the data rows in an order made by store().reordered(); views
    // hear of it as one change of layout.
    void takeReordered(RowStore::Reordered &&rows);

private:
    enum FormatBit : quint8 { Centred = 1, Bold = 2 };

    quint8 formatOf(int row, int col) const;
    void setFormatBit(int row, int col, quint8 bit, bool on);
    void cellChanged(int row);
    void scheduleFlush();

    static quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    RowStore m_store;
    std::vector<bool> m_centredColumns;
    QHash<quint64, quint8> m_extraFormat; // cellKey -> FormatBit, columns from RowStore::BitColumns on

    int m_reported = 0;   // data rows that views know of
    int m_dirtyFirst = 0; // model rows changed since the last flush
    int m_dirtyLast = -1;
    bool m_headerDirty = false;
    bool m_flushQueued = false;

    QFont m_font;
    QFont m_boldFont;
    bool m_hasFont = false;
};
