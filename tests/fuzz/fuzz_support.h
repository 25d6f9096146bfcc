#pragma once

// Shared pieces of the fuzz targets: a scratch folder, the split of an input
// into its parameter line and its file, and a plain model of the profile
// syntax that the library's reader and writer are checked against.
//
// The model is written for clarity, not speed: whole lines as strings, one
// rule a statement, straight from the rules in catalogue/profile.h.

#include "catalogue/codepage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

// A broken property ends the run like a crash, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "property broken: %s (%s:%d): %s\n", what, __FILE__, __LINE__, #cond);      \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace fuzz {

// A folder of this process for the files the targets write, removed with
// them when the run ends normally. It lies in ZORVIK_FUZZ_SCRATCH when that
// is set (run_fuzzer.sh sets it inside its own folder, which it removes even
// after a crash), else on a memory file system where there is one: the
// writer commits through a synced rename, and a disk would make every run
// wait for it.
class Scratch
{
public:
    static Scratch &instance()
    {
        static Scratch scratch;
        return scratch;
    }

    QString file(const char *name)
    {
        m_files.push_back(m_folder + "/" + name);
        return QString::fromStdString(m_files.back());
    }

    ~Scratch()
    {
        for (const auto &f : m_files)
            std::remove(f.c_str());
        rmdir(m_folder.c_str());
    }

private:
    Scratch()
    {
        const char *const candidates[] = {std::getenv("ZORVIK_FUZZ_SCRATCH"), "/dev/shm",
                                          std::getenv("TMPDIR"), "/tmp"};
        for (const char *dir : candidates) {
            if (!dir || access(dir, W_OK) != 0)
                continue;
            std::string templ = std::string(dir) + "/zorvik-fuzz-XXXXXX";
            if (mkdtemp(templ.data())) {
                m_folder = templ;
                return;
            }
        }
        std::fprintf(stderr, "no writable scratch folder\n");
        std::abort();
    }

    std::string m_folder;
    std::vector<std::string> m_files;
};

inline QString scratchFile(const char *name)
{
    return Scratch::instance().file(name);
}

inline void writeFile(const QString &path, std::string_view bytes)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opens");
    FUZZ_CHECK(f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()), "scratch file written");
}

inline std::string readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return std::string(all.constData(), size_t(all.size()));
}

// The encodings an index file may declare by its first bytes. The targets
// write the same text in each: the input's bytes as windows-1250 as they
// are, or decoded from windows-1250 and stored in UTF-8 or UTF-16 after a
// byte order mark. The model works on the windows-1250 bytes.
enum class Encoding { Cp1250, Utf8, Utf16LE, Utf16BE };

// The encoding a parameter field names: "u" UTF-8, "l" UTF-16 LE, "b" UTF-16
// BE, anything else windows-1250.
inline Encoding encodingNamed(const std::string &field)
{
    const char c = field.empty() ? '\0' : field[0];
    return c == 'u'   ? Encoding::Utf8
           : c == 'l' ? Encoding::Utf16LE
           : c == 'b' ? Encoding::Utf16BE
                      : Encoding::Cp1250;
}

inline std::string_view markOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return "\xEF\xBB\xBF";
    case Encoding::Utf16LE:
        return "\xFF\xFE";
    case Encoding::Utf16BE:
        return "\xFE\xFF";
    case Encoding::Cp1250:
        break;
    }
    return {};
}

inline QStringConverter::Encoding converterOf(Encoding encoding)
{
    return encoding == Encoding::Utf8      ? QStringConverter::Utf8
           : encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                           : QStringConverter::Utf16BE;
}

// True when bytes start with a byte order mark: such bytes declare another
// encoding than the windows-1250 the model reads.
inline bool startsWithMark(std::string_view bytes)
{
    for (Encoding e : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE}) {
        if (bytes.substr(0, markOf(e).size()) == markOf(e))
            return true;
    }
    return false;
}

// The windows-1250 bytes as a file in encoding.
inline std::string inEncoding(std::string_view cp, Encoding encoding)
{
    if (encoding == Encoding::Cp1250)
        return std::string(cp);
    QStringEncoder encoder(converterOf(encoding));
    const QByteArray body = encoder.encode(cp1250::decode(QByteArrayView(cp.data(), qsizetype(cp.size()))));
    return std::string(markOf(encoding)) + std::string(body.constData(), size_t(body.size()));
}

// The reverse of inEncoding; nothing when the file lacks its mark or holds a
// character windows-1250 cannot.
inline std::optional<std::string> fromEncoding(std::string_view file, Encoding encoding)
{
    if (encoding == Encoding::Cp1250)
        return std::string(file);
    const std::string_view mark = markOf(encoding);
    if (file.substr(0, mark.size()) != mark)
        return std::nullopt;
    file.remove_prefix(mark.size());
    QStringDecoder decoder(converterOf(encoding));
    const QString text = decoder.decode(QByteArrayView(file.data(), qsizetype(file.size())));
    bool ok = true;
    const QByteArray cp = cp1250::encode(text, &ok);
    if (!ok || decoder.hasError())
        return std::nullopt;
    return std::string(cp.constData(), size_t(cp.size()));
}

// An input is a parameter line, fields separated by '|', then a line feed
// and the file's bytes. Seed files are written that way by hand.
struct Input
{
    std::vector<std::string> params;
    std::string file;

    Input(const uint8_t *data, size_t size, size_t fieldCount)
    {
        const std::string_view all(reinterpret_cast<const char *>(data), size);
        const size_t nl = all.find('\n');
        const std::string_view head = all.substr(0, nl);
        if (nl != std::string_view::npos)
            file = std::string(all.substr(nl + 1));
        size_t start = 0;
        while (params.size() + 1 < fieldCount) {
            const size_t bar = head.find('|', start);
            if (bar == std::string_view::npos)
                break;
            params.emplace_back(head.substr(start, bar - start));
            start = bar + 1;
        }
        params.emplace_back(head.substr(std::min(start, head.size())));
        params.resize(fieldCount);
    }

    // A decimal field as a number, wrapped the way a cast would wrap it.
    long long number(size_t i, long long fallback) const
    {
        const std::string &s = params[i];
        if (s.empty())
            return fallback;
        bool negative = s[0] == '-';
        unsigned long long n = 0;
        for (size_t k = negative ? 1 : 0; k < s.size() && k < 20; ++k) {
            if (s[k] < '0' || s[k] > '9')
                break;
            n = n * 10 + unsigned(s[k] - '0');
        }
        return negative ? -static_cast<long long>(n) : static_cast<long long>(n);
    }
};

inline QByteArray bytes(std::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

inline std::string str(const QByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

// Bytes as hex, for the report of a broken property.
inline std::string hex(std::string_view s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return "\"" + out + "\"";
}

// The model of the profile syntax.
namespace model {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

inline std::string trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

// Names are windows-1250 text compared without regard to letter case.
inline bool sameName(std::string_view a, std::string_view b)
{
    return cp1250::decode(QByteArrayView(a.data(), qsizetype(a.size())))
               .compare(cp1250::decode(QByteArrayView(b.data(), qsizetype(b.size()))), Qt::CaseInsensitive) ==
           0;
}

struct Line
{
    std::string text;
    std::string ending; // "\r\n", "\n", "\r" or "" on a last line without one
};

// The file as a byte order mark (or nothing) and its lines.
struct File
{
    std::string bom;
    std::vector<Line> lines;

    explicit File(std::string_view bytes)
    {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            bom = "\xEF\xBB\xBF";
            bytes.remove_prefix(3);
        }
        while (!bytes.empty()) {
            Line line;
            size_t i = 0;
            while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
                ++i;
            line.text = std::string(bytes.substr(0, i));
            if (i < bytes.size())
                line.ending = bytes.substr(i, 2) == "\r\n" ? "\r\n" : std::string(1, bytes[i]);
            bytes.remove_prefix(i + line.ending.size());
            lines.push_back(line);
        }
    }

    std::string joined() const
    {
        std::string out = bom;
        for (const auto &l : lines)
            out += l.text + l.ending;
        return out;
    }
};

// The name of a section line "[name]" (or "[name" without its bracket).
inline std::optional<std::string> sectionName(const std::string &text)
{
    const std::string t = trim(text);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    std::string inner = t.substr(1);
    const size_t close = inner.find(']');
    if (close != std::string::npos)
        inner.resize(close);
    return trim(inner);
}

struct KeyLine
{
    std::string name;
    size_t valueStart = 0; // the trimmed value within the line's text
    size_t valueEnd = 0;
};

inline std::optional<KeyLine> keyLine(const std::string &text)
{
    const std::string t = trim(text);
    if (!t.empty() && t[0] == ';')
        return std::nullopt;
    const size_t eq = text.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    KeyLine k;
    k.name = trim(std::string_view(text).substr(0, eq));
    size_t vs = eq + 1, ve = text.size();
    while (vs < ve && isBlank(text[vs]))
        ++vs;
    while (ve > vs && isBlank(text[ve - 1]))
        --ve;
    k.valueStart = vs;
    k.valueEnd = ve;
    return k;
}

// What a reader gets from a stored value: matching quotes dropped, then cut
// at the first NUL.
inline std::string readValue(std::string_view stored)
{
    std::string v = trim(stored);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.substr(1, v.size() - 2);
    const size_t nul = v.find('\0');
    if (nul != std::string::npos)
        v.resize(nul);
    return v;
}

// Where a key lies: the line of the first section of its name (or -1), the
// section's last non-blank line, and the key's own line (or -1).
struct Place
{
    long section = -1;
    long lastContent = -1;
    long key = -1;
};

inline Place locate(const File &file, std::string_view section, std::string_view key)
{
    Place p;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const std::string &text = file.lines[i].text;
        if (const auto name = sectionName(text)) {
            if (p.section >= 0)
                break;
            if (sameName(*name, section))
                p.section = p.lastContent = long(i);
            continue;
        }
        if (p.section < 0)
            continue;
        if (const auto k = keyLine(text); k && sameName(k->name, key)) {
            p.key = long(i);
            break;
        }
        if (!trim(text).empty())
            p.lastContent = long(i);
    }
    return p;
}

inline std::optional<std::string> read(std::string_view bytes, std::string_view section, std::string_view key)
{
    const File file(bytes);
    const Place p = locate(file, section, key);
    if (p.key < 0)
        return std::nullopt;
    const std::string &text = file.lines[size_t(p.key)].text;
    const auto k = keyLine(text);
    return readValue(std::string_view(text).substr(k->valueStart, k->valueEnd - k->valueStart));
}

inline std::string write(std::string_view bytes, std::string_view section, std::string_view key,
                         std::string_view value)
{
    File file(bytes);
    const Place p = locate(file, section, key);
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (p.key >= 0) {
        Line &line = file.lines[size_t(p.key)];
        const auto k = keyLine(line.text);
        line.text = line.text.substr(0, k->valueStart) + std::string(value) + line.text.substr(k->valueEnd);
        return file.joined();
    }
    if (p.section >= 0) {
        Line &last = file.lines[size_t(p.lastContent)];
        if (last.ending.empty())
            last.ending = "\r\n";
        file.lines.insert(file.lines.begin() + p.lastContent + 1, Line{entry, last.ending});
        return file.joined();
    }
    std::string out(bytes);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r')
        out += "\r\n";
    return out + "[" + std::string(section) + "]\r\n" + entry + "\r\n";
}

// Section and key names that the file itself uses, so that lookups hit the
// file's own entries and not only names the fuzzer happens to guess.
inline std::vector<std::pair<std::string, std::string>> namesIn(std::string_view bytes, size_t limit)
{
    const File file(bytes);
    std::vector<std::pair<std::string, std::string>> out;
    std::string current;
    bool inSection = false;
    for (const auto &line : file.lines) {
        if (out.size() >= limit)
            break;
        if (const auto name = sectionName(line.text)) {
            current = *name;
            inSection = true;
            out.emplace_back(current, "");
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = keyLine(line.text))
            out.emplace_back(current, k->name);
    }
    return out;
}

} // namespace model
} // namespace fuzz
