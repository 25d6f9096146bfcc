#pragma once

// The rows zorvik-search prints, in the format a script asks for: tab-separated
// lines (the default), CSV after RFC 4180, or one JSON object a line whose
// members are named after the columns. An optional first line names the
// columns (not in JSON, whose objects name them).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class RowStore;

namespace output {

enum class Format { Tsv, Csv, Json };

// The names --format takes, in the order the help lists them.
QStringList formatNames();

// The format of a name, in any letter case.
std::optional<Format> formatOf(const QString &name);

// Writes rows of named columns to stdout in one format. The bytes go out
// in large pieces; the first failure stops the writing, and finish() says
// it (errno kept from the failed call).
class TableWriter
{
public:
    TableWriter(Format format, const QStringList &columns, bool header);
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // One row; cells past the columns' count are left out, missing ones
    // are empty.
    void row(const QStringList &cells);
    // One row whose JSON members take these names (in JSON the names may
    // change from row to row; the other formats name the columns once).
    void row(const QStringList &cells, const QStringList &names);
    // Every row of rows after its header row.
    void rows(const RowStore &rows);
    // Writes what is held and flushes stdout; false when the output could
    // not take everything.
    bool finish();

private:
    void cell(int col, const QString &text);
    void endRow();
    void flushIfLarge();

    Format m_format;
    QStringList m_columns;
    QByteArray m_out;
    bool m_written = true;
};

} // namespace output
