/*
 * Turns rows of named columns into TSV, CSV or JSON lines on stdout, and maps --format names to
 * formats. TableWriter builds each row in m_out: cell() once per column in order, then endRow(),
 * which writes m_out to stdout once it passes 1 MiB. finish() must come last: it writes what is
 * left and flushes stdout. After the first short write, m_written stays false, later writes are
 * skipped, and rows() stops early.
 */
#include "table_output.h"

#include "core/RowStore.h"

#include <cstdio>

namespace output {
namespace {

struct FormatRow
{
    Format format;
    const char *name;
};
// Its order is the order formatNames() gives, and the first name that matches wins in formatOf().
constexpr FormatRow FormatTable[] = {
    {Format::Tsv, "tsv"},
    {Format::Csv, "csv"},
    {Format::Json, "json"},
};

// A cell of a CSV record: quoted when it holds a comma, a quote or a line
// end, its quotes doubled (RFC 4180).
void appendCsv(QByteArray &out, const QByteArray &text)
{
    // A cell like a,b becomes "a,b", and he said "x" becomes "he said ""x""".
    if (!text.contains(',') && !text.contains('"') && !text.contains('\r') && !text.contains('\n')) {
        out.append(text);
        return;
    }
    out.append('"');
    for (const char c : text) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

// A JSON string: quotes, backslashes and control characters escaped, the
// rest as UTF-8.
void appendJson(QByteArray &out, const QByteArray &text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (u < 0x20) {
                out.append("\\u00");
                out.append(hex[u >> 4]);
                out.append(hex[u & 15]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

} // namespace

QStringList formatNames()
{
    QStringList names;
    for (const FormatRow &f : FormatTable)
        names << QString::fromLatin1(f.name);
    return names;
}

std::optional<Format> formatOf(const QString &name)
{
    for (const FormatRow &f : FormatTable) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.format;
    }
    return std::nullopt;
}

TableWriter::TableWriter(Format format, const QStringList &columns, bool header)
    : m_format(format), m_columns(columns)
{
    // JSON writes no header line, because each object already names its members.
    if (!header || format == Format::Json)
        return;
    for (int col = 0; col < m_columns.size(); ++col)
        cell(col, m_columns[col]);
    endRow();
}

void TableWriter::cell(int col, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    switch (m_format) {
    case Format::Tsv:
        if (col > 0)
            m_out.append('\t');
        m_out.append(bytes);
        break;
    case Format::Csv:
        if (col > 0)
            m_out.append(',');
        appendCsv(m_out, bytes);
        break;
    case Format::Json:
        // The first cell opens the object, and each key is m_columns[col], so col must be below
        // the number of columns.
        m_out.append(col > 0 ? "," : "{");
        appendJson(m_out, m_columns[col].toUtf8());
        m_out.append(':');
        appendJson(m_out, bytes);
        break;
    }
}

void TableWriter::endRow()
{
    switch (m_format) {
    case Format::Tsv:
        m_out.append('\n');
        break;
    case Format::Csv:
        m_out.append("\r\n");
        break;
    case Format::Json:
        // With no columns no cell opened a brace, so an empty object is written whole.
        m_out.append(m_columns.isEmpty() ? "{}\n" : "}\n");
        break;
    }
    flushIfLarge();
}

void TableWriter::row(const QStringList &cells)
{
    for (int col = 0; col < m_columns.size(); ++col)
        cell(col, col < cells.size() ? cells[col] : QString());
    endRow();
}

void TableWriter::row(const QStringList &cells, const QStringList &names)
{
    // Only JSON swaps in the new names. In the other formats the names passed here are ignored.
    if (m_format == Format::Json)
        m_columns = names;
    row(cells);
}

void TableWriter::rows(const RowStore &rows)
{
    // Row 0 of the store is skipped, and the loop ends at the first failed write.
    for (int r = 1; r < rows.rows() && m_written; ++r) {
        for (int col = 0; col < m_columns.size(); ++col)
            cell(col, col < rows.cols() ? rows.text(r, col) : QString());
        endRow();
    }
}

void TableWriter::flushIfLarge()
{
    // The limit is 1,048,576 bytes. The buffer is cleared even after a failure, so it cannot keep
    // growing.
    if (m_out.size() > (1 << 20)) {
        m_written = m_written &&
                    std::fwrite(m_out.constData(), 1, size_t(m_out.size()), stdout) == size_t(m_out.size());
        m_out.clear();
    }
}

bool TableWriter::finish()
{
    m_written =
        m_written && std::fwrite(m_out.constData(), 1, size_t(m_out.size()), stdout) == size_t(m_out.size());
    m_out.clear();
    // The flush is checked even when every write was complete, since buffered bytes can still fail
    // here.
    return std::fflush(stdout) == 0 && m_written;
}

} // namespace output
