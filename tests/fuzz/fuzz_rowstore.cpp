// The row store against a plain model of its rows.
//
// Input: a program of operations on a table, one byte choosing each and the
// bytes after it giving its arguments: lines added (with or without a
// shared last cell, as bytes or as text windows-1250 cannot hold), cells
// written, owner bits set, columns cut and widened, rows dropped and
// reordered, the rows of other stores (with shared cells of their own)
// moved in, and the rows exchanged with another store. The first byte may
// lower the number of storage blocks a store may hold, so that rows are
// copied and kept as strings where the blocks run out. After every
// operation each cell reads as the model's, through text() and through
// cellBytes(), and each cell's bits are the model's.

#include "catalogue/codepage.h"
#include "core/RowStore.h"
#include "fuzz_support.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace {

// The arguments of the operations, taken from the input in turn; zeros
// once it is used up.
class Reader
{
public:
    Reader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray bytes()
    {
        const size_t n = std::min<size_t>(byte() % 24, m_size - std::min(m_at, m_size));
        QByteArray b(reinterpret_cast<const char *>(m_data + m_at), qsizetype(n));
        m_at += n;
        return b;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct ModelRow
{
    QStringList cells;
    quint16 bits = 0;
};

struct Table
{
    RowStore store;
    std::vector<ModelRow> rows; // data rows
    int cols = 3;
};

QStringList cut(QStringList cells, int cols)
{
    if (cells.size() > cols)
        cells.resize(cols);
    return cells;
}

// A row in a store of cols columns: its cells and bits past them dropped.
ModelRow cutRow(ModelRow row, int cols)
{
    row.cells = cut(row.cells, cols);
    if (cols < RowStore::BitColumns)
        row.bits &= quint16((1u << (2 * cols)) - 1);
    return row;
}

void setCols(Table &t, int n)
{
    t.store.setCols(n);
    if (n < t.cols) {
        for (ModelRow &row : t.rows)
            row = cutRow(row, n);
    }
    t.cols = n;
}

void check(const Table &t)
{
    FUZZ_CHECK(t.store.rows() == int(t.rows.size()) + 1, "row count");
    FUZZ_CHECK(t.store.cols() == t.cols, "column count");
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const int row = int(r) + 1;
        for (int col = 0; col < t.cols; ++col) {
            const QString expected = t.rows[r].cells.value(col);
            FUZZ_CHECK(t.store.text(row, col) == expected, "a cell reads as the model's");
            QByteArrayView bytes;
            if (t.store.cellBytes(row, col, &bytes))
                FUZZ_CHECK(cp1250::decode(bytes) == expected, "a cell's bytes read as the model's");
            if (col < RowStore::BitColumns)
                FUZZ_CHECK(t.store.cellBits(row, col) == ((t.rows[r].bits >> (2 * col)) & 3),
                           "a cell's bits are the model's");
        }
    }
}

// A few rows into a store of its own, some ending with its shared cells.
void fill(Table &t, Reader &in, int count)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray fields = in.bytes();
        const QByteArray name = in.bytes();
        const int shared = in.byte() & 1 ? t.store.sharedCell(name) : -1;
        QByteArray line = fields;
        if (shared >= 0) {
            t.store.appendLine(QByteArrayView(fields), shared);
            line += '\t' + name;
        } else {
            t.store.appendLine(QByteArrayView(fields));
        }
        t.rows.push_back({cut(cp1250::decode(line).split(QLatin1Char('\t')), t.cols), 0});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in(data, size);
    const uint8_t limit = in.byte();
    RowStore::setBlockLimit(limit < 32 ? 1 + limit % 3 : RowStore::MaxBlocks);

    Table t;
    t.store.setCols(4);
    t.cols = 4;
    for (int step = 0; step < 64 && !in.done(); ++step) {
        const int n = int(t.rows.size());
        switch (in.byte() % 10) {
        case 0:
        case 1:
            fill(t, in, 1 + in.byte() % 8);
            break;
        case 2: {
            // Text windows-1250 cannot hold: the row keeps strings.
            const QString line = cp1250::decode(in.bytes()) + QChar(0x3A9) + cp1250::decode(in.bytes());
            t.store.appendLine(line);
            t.rows.push_back({cut(line.split(QLatin1Char('\t')), t.cols), 0});
            break;
        }
        case 3: {
            const int row = n ? int(in.byte()) % n : 0;
            const int col = in.byte() % 6;
            const QString text = cp1250::decode(in.bytes());
            if (!n)
                break;
            t.store.setText(row + 1, col, text);
            if (col < t.cols) {
                QStringList &cells = t.rows[size_t(row)].cells;
                while (cells.size() <= col)
                    cells.append(QString());
                cells[col] = text;
            }
            break;
        }
        case 4: {
            const int row = n ? int(in.byte()) % n : 0;
            const int col = in.byte() % 5;
            const quint8 bits = in.byte() & 3;
            if (!n)
                break;
            t.store.setCellBits(row + 1, col, bits);
            if (col < std::min(t.cols, int(RowStore::BitColumns))) {
                quint16 &b = t.rows[size_t(row)].bits;
                b = quint16((b & ~(3u << (2 * col))) | (unsigned(bits) << (2 * col)));
            }
            break;
        }
        case 5:
            setCols(t, 1 + in.byte() % 5);
            break;
        case 6: {
            // Reversed, or turned by a step.
            const uint8_t how = in.byte();
            std::vector<quint32> order(size_t(n), 0);
            for (int i = 0; i < n; ++i)
                order[size_t(i)] = quint32(how & 1 ? n - 1 - i : (i + how) % n);
            t.store.reorder(order);
            std::vector<ModelRow> rows;
            for (quint32 from : order)
                rows.push_back(t.rows[from]);
            t.rows = std::move(rows);
            break;
        }
        case 7: {
            const int keep = n ? int(in.byte()) % (n + 1) : 0;
            t.store.setRows(keep + 1);
            t.rows.resize(size_t(keep));
            break;
        }
        case 8: {
            Table other;
            other.store.setCols(1 + in.byte() % 6);
            other.cols = other.store.cols();
            for (int i = in.byte() % 4; i > 0; --i)
                other.store.sharedCell(in.bytes()); // numbers the moved rows do not use
            fill(other, in, in.byte() % 12);
            t.store.appendRows(other.store);
            for (const ModelRow &row : other.rows)
                t.rows.push_back(cutRow(row, std::min(t.cols, other.cols)));
            FUZZ_CHECK(other.store.rows() == 1, "the moved rows leave their store");
            break;
        }
        default: {
            Table other;
            other.store.setCols(1 + in.byte() % 6);
            other.cols = other.store.cols();
            fill(other, in, in.byte() % 12);
            t.store.swapDataRows(other.store);
            std::swap(t.rows, other.rows);
            for (ModelRow &row : t.rows)
                row = cutRow(row, std::min(t.cols, other.cols));
            for (ModelRow &row : other.rows)
                row = cutRow(row, std::min(t.cols, other.cols));
            check(other);
            break;
        }
        }
        check(t);
    }
    RowStore::setBlockLimit(RowStore::MaxBlocks);
    return 0;
}
