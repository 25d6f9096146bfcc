/*
 * Reads and edits profile files on their raw bytes, without decoding a whole file. Lines walks the
 * file as ranges of lines. sectionName() and keyLine() parse one line's text, and namesEqual()
 * compares names, decoding only where non-ASCII bytes differ. read(), hasSection() and write()
 * each make their own pass from the file's start and keep no state between calls. write() splices
 * new bytes between unchanged slices of the input, so the offsets found while walking index
 * straight into the file.
 */
#include "catalogue/profile.h"

#include "catalogue/codepage.h"

namespace Profile {
namespace {

bool isBlank(char c)
{
    // Only space and tab: any other control byte stays part of a name or value.
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

char asciiLower(char c)
{
    // Only A to Z are lowered here; bytes from 0x80 up are left to the decoding below.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Names are compared over their whole length: a NUL inside a name (a damaged
// index) is a character like any other and does not end the comparison.
bool namesEqual(QByteArrayView a, QByteArrayView b, Names names)
{
    // In UTF-8, names that compare equal may differ in byte count, so unequal sizes go straight to
    // decoding.
    if (names == Names::Utf8 && a.size() != b.size())
        return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
    if (a.size() != b.size())
        return false; // each byte decodes to one character
    bool ascii = true;
    bool equal = true;
    // One pass finds both whether every byte is ASCII and whether the bytes match with ASCII case
    // ignored.
    for (qsizetype i = 0; i < a.size(); ++i) {
        ascii = ascii && static_cast<unsigned char>(a[i]) < 0x80 && static_cast<unsigned char>(b[i]) < 0x80;
        equal = equal && asciiLower(a[i]) == asciiLower(b[i]);
    }
    // A match settles true, and a mismatch in pure ASCII settles false; only non-ASCII names that
    // differ get decoded.
    if (equal || ascii)
        return equal;
    if (names == Names::Utf8)
        return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
    return cp1250::decode(a).compare(cp1250::decode(b), Qt::CaseInsensitive) == 0;
}

// One line of the file: [start, contentEnd) its text, [contentEnd, end) its
// line end (empty on a last line without one).
struct Line
{
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};

class Lines
{
public:
    Lines(QByteArrayView file, Names names) : m_file(file)
    {
        // Left in place, the mark would open the first line's text, so a "[section]" there would
        // not start with '[' and would be missed.
        if (names == Names::Cp1250 && file.size() >= 3 && file.first(3) == QByteArrayView("\xEF\xBB\xBF"))
            m_pos = 3;
    }

    bool next(Line &line)
    {
        if (m_pos >= m_file.size())
            return false;
        line.start = m_pos;
        qsizetype i = m_pos;
        const qsizetype n = m_file.size();
        while (i < n && m_file[i] != '\r' && m_file[i] != '\n')
            ++i;
        line.contentEnd = i;
        // CR LF counts as one line end, a lone CR or LF as one: "a\r\r\nb" gives "a" ended by CR,
        // an empty line ended by CR LF, then "b" with no end.
        if (i < n)
            i += (m_file[i] == '\r' && i + 1 < n && m_file[i + 1] == '\n') ? 2 : 1;
        line.end = i;
        m_pos = i;
        return true;
    }

    QByteArrayView text(const Line &line) const
    {
        return m_file.sliced(line.start, line.contentEnd - line.start);
    }

private:
    QByteArrayView m_file;
    qsizetype m_pos = 0;
};

// The section name of a line "[name]", or nothing for another line.
std::optional<QByteArrayView> sectionName(QByteArrayView text)
{
    const QByteArrayView t = trimmed(text);
    // Only a line whose first non-blank byte is '[' is a header; "[ Main ] x" gives "Main", with
    // the text after ']' ignored.
    if (t.isEmpty() || t[0] != '[')
        return std::nullopt;
    QByteArrayView inner = t.sliced(1);
    const qsizetype close = inner.indexOf(']');
    if (close >= 0)
        inner = inner.first(close);
    return trimmed(inner);
}

struct KeyLine
{
    QByteArrayView name;
    qsizetype valueStart = 0; // offsets within the line's text
    qsizetype valueEnd = 0;
};

std::optional<KeyLine> keyLine(QByteArrayView text)
{
    qsizetype b = 0;
    while (b < text.size() && isBlank(text[b]))
        ++b;
    // Only a leading ';' makes a comment; a ';' later in the line is part of the value.
    if (b < text.size() && text[b] == ';')
        return std::nullopt;
    // The first '=' splits the line, so "a=b=c" has name "a" and value "b=c".
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    KeyLine k;
    k.name = trimmed(text.first(eq));
    qsizetype vs = eq + 1, ve = text.size();
    while (vs < ve && isBlank(text[vs]))
        ++vs;
    while (ve > vs && isBlank(text[ve - 1]))
        --ve;
    // Offsets, not a view, so that write() can add line.start and splice the file around the
    // value.
    k.valueStart = vs;
    k.valueEnd = ve;
    return k;
}

QByteArray unquoted(QByteArrayView value)
{
    // Both ends must hold the same quote, and a lone quote byte stays: "'abc'" gives abc, while
    // "\"abc'" stays as it is.
    if (value.size() >= 2) {
        const char q = value.front();
        if ((q == '"' || q == '\'') && value.back() == q)
            value = value.sliced(1, value.size() - 2);
    }
    // Quotes come off first, then the value is cut at a NUL inside it.
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value = value.first(nul);
    return value.toByteArray();
}

} // namespace

std::optional<QByteArray> read(QByteArrayView file, QByteArrayView section, QByteArrayView key, Names names)
{
    Lines lines(file, names);
    Line line;
    bool inSection = false;
    bool sectionSeen = false;
    while (lines.next(line)) {
        const QByteArrayView text = lines.text(line);
        if (const auto name = sectionName(text)) {
            if (inSection)
                return std::nullopt; // only the first section of a name counts
            // A header enters the section only when its name matches.
            inSection = !sectionSeen && namesEqual(*name, section, names);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        // The first matching key returns at once; comments, lines without '=' and later duplicates
        // are never looked at.
        if (const auto k = keyLine(text); k && namesEqual(k->name, key, names))
            return unquoted(text.sliced(k->valueStart, k->valueEnd - k->valueStart));
    }
    return std::nullopt;
}

bool hasSection(QByteArrayView file, QByteArrayView section, Names names)
{
    Lines lines(file, names);
    Line line;
    while (lines.next(line)) {
        // Every header in the file is checked, a second one of a name included.
        if (const auto name = sectionName(lines.text(line)); name && namesEqual(*name, section, names))
            return true;
    }
    return false;
}

QByteArray write(QByteArrayView file, QByteArrayView section, QByteArrayView key, QByteArrayView value,
                 Names names)
{
    Lines lines(file, names);
    Line line;
    bool inSection = false;
    bool found = false;
    // Starts at the header, so a missing key in an empty section goes right after its header line.
    qsizetype lastContentLineEnd = -1; // end (line end included) of the section's last non-blank line
    Line lastContentLine;
    while (lines.next(line)) {
        const QByteArrayView text = lines.text(line);
        if (const auto name = sectionName(text)) {
            // The section ends at the next header; the key was not found, so it is inserted.
            if (inSection)
                break;
            if (!found && namesEqual(*name, section, names)) {
                inSection = found = true;
                lastContentLineEnd = line.end;
                lastContentLine = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = keyLine(text); k && namesEqual(k->name, key, names)) {
            QByteArray out;
            out.reserve(file.size() + value.size());
            // Everything up to the value's start and from its end on stays, blanks and line end
            // included: "Key = old  \r\n" becomes "Key = new  \r\n".
            out.append(file.first(line.start + k->valueStart));
            out.append(value);
            out.append(file.sliced(line.start + k->valueEnd));
            return out;
        }
        // Comment lines count as content, while blank lines at the section's end stay after the
        // inserted entry.
        if (!trimmed(text).isEmpty()) {
            lastContentLineEnd = line.end;
            lastContentLine = line;
        }
    }

    QByteArray entry = key.toByteArray() + '=' + value.toByteArray();
    if (found) {
        // After the section's last non-blank line, with that line's own line end.
        QByteArray out;
        out.reserve(file.size() + entry.size() + 4);
        // The entry reuses the previous line's own line end, so the file keeps its style. A last
        // line with none gets CR LF before and after: "[S]\nA=1" becomes "[S]\nA=1\r\nK=v\r\n".
        const QByteArrayView ending =
            file.sliced(lastContentLine.contentEnd, lastContentLine.end - lastContentLine.contentEnd);
        out.append(file.first(lastContentLineEnd));
        if (ending.isEmpty())
            out.append("\r\n");
        out.append(entry);
        out.append(ending.isEmpty() ? QByteArrayView("\r\n") : ending);
        out.append(file.sliced(lastContentLineEnd));
        return out;
    }

    QByteArray out = file.toByteArray();
    // A last line without a line end gets CR LF, so the new header starts a line of its own; an
    // empty file starts with the header.
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
        out.append("\r\n");
    out.append('[');
    out.append(section);
    out.append("]\r\n");
    out.append(entry);
    out.append("\r\n");
    return out;
}

} // namespace Profile
