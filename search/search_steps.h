#pragma once

// The steps of the catalogue search that its parts share: the search entry
// (search_entry.cpp) runs the magazine search, the disc searches and the
// full listing, which fill the results table through the helpers below.

#include "browse/browse.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

struct MenuControls;
class Grid;

namespace search {

// Hledati: empties both tables and runs the search of the selected medium.
void Hledati(MenuControls &c);

// The magazine search over every section of "Casopis".
void Casopis(MenuControls &c);

// The disc searches, with the recovery through the special sections.
void CD(MenuControls &c);
void DVD(MenuControls &c);

// Lists every record of a medium; true when it began at least one section.
bool Vypis(MenuControls &c, Medium medium);

namespace detail {

// Column widths of the results table in twips, columns 0 to 3.
using ColumnWidths = std::array<int, 4>;
constexpr ColumnWidths NormalWidths{3250, 900, 680, 2150};

// The search text as the record files hold it. A text with a character
// that windows-1250 cannot hold can occur in no record file.
struct Needle
{
    explicit Needle(const QString &text);
    QByteArray bytes;
    bool matchable = false;
};

// The most sections a search or listing goes through in one profile section.
constexpr qint64 MaxSections = 10000;

// The number of sections a profile section lists ("Pocet sekci"), or 0 when
// the value is missing or no whole number; at most MaxSections.
qint64 sectionCount(const QString &profileSection, const QString &def = QString());

// The record file of section n of a profile section, as this system opens it.
QString recordPath(const QString &profileSection, qint64 n);

// The name of section n ("Sekce<n>").
QString sectionName(const QString &profileSection, qint64 n);

// Adds record lines to the results table with the section's name in column
// 3 in place of whatever the line holds there, as AddItem followed by
// TextMatrix(Rows - 1, 3) = name would leave it.
class RowWriter
{
public:
    RowWriter(Grid *grid, const QString &name);
    void add(QByteArrayView line);

private:
    Grid *m_grid;
    QString m_name;
    QByteArray m_nameBytes;
    bool m_nameAsBytes = false;
    QByteArray m_buffer;
};

// Searches the record file of section n of a profile section and adds every
// line that holds the search text to the results table. When there was at
// least one hit, the table gets the hit steps' headers, widths and bold
// header cells, and the count label grows by the hits. False when the file
// could not be opened or not read to its end; the hits read before stay.
bool searchSection(MenuControls &c, const QString &profileSection, qint64 n, const Needle &needle,
                   const ColumnWidths &widths, const QString &column2Header);

// The closing steps of a search: alignment of the data rows (columns 1 and
// 2 centred, or every cell left for the ending after a recovery), the sort
// by column 0, the outcome and the height.
enum class Ending { Normal, Recovery };
void closeSearch(MenuControls &c, Ending ending);

// Sizes the results table to n data rows and its header row.
void sizeResults(MenuControls &c, qint64 n);

// The number that a count label shows.
qint64 countOf(const QString &caption);

} // namespace detail
} // namespace search
