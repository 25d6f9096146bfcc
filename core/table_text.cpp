/*
 * Builds a table's clipboard and file text from a RowStore. headers() cleans row 0, cellsOf reads
 * a data row, and line() escapes each cell by format and joins them. text() and html() skip row
 * numbers outside the store, and save() writes text() through QSaveFile.
 */
#include "core/table_text.h"

#include "core/RowStore.h"

#include <QSaveFile>

namespace tabletext {
namespace {

// A tab or line break would split the row or cell when pasted, so each becomes one space: a cell
// holding a tab between a and b gives "a b".
QString tsvCell(QString cell)
{
    for (QChar &ch : cell) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            ch = QLatin1Char(' ');
    }
    return cell;
}

QString csvCell(const QString &cell)
{
    static const QString special = QStringLiteral(",\"\t\r\n");
    bool quote = false;
    for (QChar ch : cell) {
        if (special.contains(ch)) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return cell;
    QString quoted = cell;
    // Example: the cell a"b,c is written as "a""b,c", with the doubled quote inside the outer
    // pair.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString line(const QStringList &cells, Format format)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString &cell : cells)
        out << (format == Format::Csv ? csvCell(cell) : tsvCell(cell));
    return out.join(format == Format::Csv ? QLatin1Char(',') : QLatin1Char('\t')) +
           (format == Format::Csv ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

QStringList cellsOf(const RowStore &store, int row)
{
    QStringList cells;
    for (int col = 0; col < store.cols(); ++col)
        cells << store.text(row, col);
    return cells;
}

} // namespace

QStringList headers(const RowStore &store)
{
    QStringList names;
    for (int col = 0; col < store.cols(); ++col) {
        // Trimming on both sides of the chop: "Název :" loses its colon, then the space before it.
        QString name = store.text(0, col).trimmed();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        names << name.trimmed();
    }
    return names;
}

QByteArray text(const RowStore &store, const std::vector<int> &rows, Format format)
{
    QByteArray out;
    if (format == Format::Csv)
        out += "\xEF\xBB\xBF";
    out += line(headers(store), format).toUtf8();
    for (const int row : rows) {
        // Row 0 is the header, already written; indexes out of range are dropped rather than read.
        if (row >= 1 && row < store.rows())
            out += line(cellsOf(store, row), format).toUtf8();
    }
    return out;
}

QString html(const RowStore &store, const std::vector<int> &rows)
{
    QString out = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>\n<tr>");
    for (const QString &name : headers(store))
        out += QStringLiteral("<th>") + name.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (const int row : rows) {
        if (row < 1 || row >= store.rows())
            continue;
        out += QStringLiteral("<tr>");
        for (const QString &cell : cellsOf(store, row))
            out += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table></body></html>\n");
    return out;
}

QString save(const QString &path, const RowStore &store, const std::vector<int> &rows, Format format)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = text(store, rows, format);
    // A short write cancels the save, so path keeps what it had; the reason is taken before
    // cancelWriting.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // commit renames the written file over path; when it fails, path is left as it was.
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace tabletext
