#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class RowStore;

// A table's rows as text for others to read: the clipboard's tab-separated
// text and HTML table, and the files of "Uložit jako…". Rows are the
// store's data rows (1 for the first row after the header); the header
// row's texts come first, without the colon that ends them on screen.
namespace tabletext {

enum class Format { Tsv, Csv };

// The header texts of columns 0 .. cols() - 1 as a reader names the
// columns: "Název:" becomes "Název".
QStringList headers(const RowStore &store);

// The header line and rows as UTF-8 text: Tsv as tab-separated lines
// ending in LF, a tab or line break inside a cell written as a space (the
// clipboard's text, which spreadsheets paste as columns); Csv as RFC 4180
// (fields with a comma, quote, tab or line break quoted, quotes doubled,
// CR LF line ends) after a byte-order mark.
QByteArray text(const RowStore &store, const std::vector<int> &rows, Format format);

// The header line and rows as an HTML table, as spreadsheets offer on the
// clipboard.
QString html(const RowStore &store, const std::vector<int> &rows);

// Writes text(store, rows, format) to path whole or not at all (through a
// file written beside it and renamed over it). An empty string when it is
// written, otherwise the reason it is not.
QString save(const QString &path, const RowStore &store, const std::vector<int> &rows, Format format);

} // namespace tabletext
