// Reading a record file of any bytes.
//
// Input: "layout|offset|stop|needle", a line feed, then the record file's
// bytes. The file is read through RecordFile from a real file and checked
// against a plain splitter with the same rules: CR LF, a lone LF and a lone
// CR end a line, empty lines are skipped, fields are separated by tabs. A
// file that begins with a UTF-8 byte order mark is UTF-8: the plain
// converter turns each well-formed sequence into the windows-1250 byte that
// decodes to its character, or '?', and each other byte into '?', before
// the lines are split; one that begins with a UTF-16 mark (either byte
// order) is UTF-16, each code unit one character, a surrogate pair, a lone
// surrogate and an odd last byte '?'. forEachLineContaining must hand on
// exactly the lines of forEachLine that contain the needle, where a '?'
// that stands for a character is none.
//
// The reader works in blocks of RecordFile::BlockSize bytes, far more than a
// fuzz input holds. So that the block edges see the fuzzed bytes, layout
// 'l' puts lines of filler before them and layout 'x' one long run of filler
// without a line end (it joins the first fuzzed line); either way the
// fuzzed bytes start offset bytes before the first block ends (a byte order
// mark at their start goes before the filler, so that the UTF-8 bytes meet
// the block edges too). Any other
// layout writes the bytes alone. stop > 0 makes the callback stop after that
// many lines.

#include "catalogue/codepage.h"
#include "catalogue/records.h"
#include "fuzz_support.h"

#include <algorithm>
#include <map>

using namespace fuzz;

namespace {

// The plain splitter and the filler need no coverage feedback, and without
// it they run at full speed over the four megabytes before a block edge.
#define NO_COVERAGE __attribute__((no_sanitize("coverage")))

const std::string fillerLine = std::string(998, 'y') + "\r\n";

const std::string_view mark = "\xEF\xBB\xBF";

// What the converters make of a character the code page lacks, before the
// line is handed on as '?': it is no '?' for the search.
constexpr char Replaced = '\x1A';

NO_COVERAGE unsigned byteAt(std::string_view bytes, size_t i)
{
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u;
}

NO_COVERAGE bool in(unsigned c, unsigned low, unsigned high)
{
    return c >= low && c <= high;
}

// The code page's bytes from what each of them decodes to.
NO_COVERAGE const std::map<char32_t, char> &codePageBytes()
{
    static const std::map<char32_t, char> bytesOf = [] {
        std::map<char32_t, char> m;
        for (int b = 255; b >= 1; --b)
            m[char32_t(cp1250::decode(QByteArray(1, char(b))).at(0).unicode())] = char(b);
        m[0] = '\0';
        return m;
    }();
    return bytesOf;
}

// UTF-8 to windows-1250, one byte a character, by the table of well-formed
// sequences; Replaced for what the code page lacks.
NO_COVERAGE std::string referenceCp1250(std::string_view utf8)
{
    const std::map<char32_t, char> &bytesOf = codePageBytes();
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) { // ASCII is the same in both
            out += utf8[i++];
            continue;
        }
        const unsigned b0 = byteAt(utf8, i), b1 = byteAt(utf8, i + 1), b2 = byteAt(utf8, i + 2),
                       b3 = byteAt(utf8, i + 3);
        size_t length = 0;
        if (in(b0, 0xC2, 0xDF) && in(b1, 0x80, 0xBF))
            length = 2;
        else if (((b0 == 0xE0 && in(b1, 0xA0, 0xBF)) || (in(b0, 0xE1, 0xEC) && in(b1, 0x80, 0xBF)) ||
                  (b0 == 0xED && in(b1, 0x80, 0x9F)) || (in(b0, 0xEE, 0xEF) && in(b1, 0x80, 0xBF))) &&
                 in(b2, 0x80, 0xBF))
            length = 3;
        else if (((b0 == 0xF0 && in(b1, 0x90, 0xBF)) || (in(b0, 0xF1, 0xF3) && in(b1, 0x80, 0xBF)) ||
                  (b0 == 0xF4 && in(b1, 0x80, 0x8F))) &&
                 in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF))
            length = 4;
        if (length == 0) {
            out += Replaced;
            ++i;
            continue;
        }
        const QString character = QString::fromUtf8(utf8.data() + i, qsizetype(length));
        const auto found =
            character.size() == 1 ? bytesOf.find(char32_t(character.at(0).unicode())) : bytesOf.end();
        out += found == bytesOf.end() ? Replaced : found->second;
        i += length;
    }
    return out;
}

// UTF-16 to windows-1250 likewise, one byte a code unit.
NO_COVERAGE std::string referenceUtf16(std::string_view units, bool little)
{
    const std::map<char32_t, char> &bytesOf = codePageBytes();
    std::string out;
    for (size_t i = 0; i < units.size(); i += 2) {
        if (i + 1 == units.size()) {
            out += Replaced; // an odd last byte
            break;
        }
        const auto unitAt = [&](size_t k) {
            const unsigned a = byteAt(units, k), b = byteAt(units, k + 1);
            return char32_t(little ? a | (b << 8) : (a << 8) | b);
        };
        const char32_t unit = unitAt(i);
        if (in(unit, 0xD800, 0xDBFF) && i + 3 < units.size() && in(unitAt(i + 2), 0xDC00, 0xDFFF))
            i += 2; // a pair: one character beyond 16 bits
        const auto found = in(unit, 0xD800, 0xDFFF) ? bytesOf.end() : bytesOf.find(unit);
        out += found == bytesOf.end() ? Replaced : found->second;
    }
    return out;
}

// The lines of a file, and whether it is converted (UTF-8 or UTF-16): its
// lines then hold Replaced where they show '?'.
NO_COVERAGE std::vector<std::string> referenceLines(std::string_view file, bool *converted = nullptr)
{
    std::string text;
    std::string_view bytes = file;
    if (bytes.substr(0, 3) == mark) {
        text = referenceCp1250(bytes.substr(3));
        bytes = text;
    } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        text = referenceUtf16(bytes.substr(2), bytes[0] == '\xFF');
        bytes = text;
    }
    if (converted)
        *converted = bytes.data() != file.data();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        if (i > start)
            lines.emplace_back(bytes.substr(start, i - start));
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

NO_COVERAGE std::vector<std::string> referenceFields(const std::string &line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string::npos)
            break;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

NO_COVERAGE std::string filler(char layout, size_t length)
{
    if (layout == 'x')
        return std::string(length, 'x');
    // Lines of 1000 bytes, the last one cut to fit; the filler ends with a
    // line end so that the fuzzed bytes start a line of their own.
    std::string out;
    out.reserve(length);
    while (out.size() + fillerLine.size() <= length)
        out += fillerLine;
    if (out.size() < length) {
        out.append(length - out.size() - std::min<size_t>(length - out.size(), 2), 'z');
        out.append(std::string("\r\n").substr(0, length - out.size()));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Input in(data, size, 4);
    const char layout = in.params[0].empty() ? 'n' : in.params[0][0];
    const auto offset = size_t(std::clamp<long long>(in.number(1, 0), 0, 8192));
    const auto stop = size_t(std::clamp<long long>(in.number(2, 0), 0, 1000000));
    const std::string &needle = in.params[3];

    std::string contents = in.file;
    if (layout == 'l' || layout == 'x') {
        const bool utf8 = std::string_view(contents).substr(0, 3) == mark;
        contents =
            (utf8 ? std::string(mark) : std::string()) +
            filler(layout, size_t(RecordFile::BlockSize) - std::min<size_t>(offset, RecordFile::BlockSize)) +
            contents.substr(utf8 ? 3 : 0);
    }

    static const QString path = scratchFile("records.txt");
    writeFile(path, contents);
    bool converted = false;
    const std::vector<std::string> searched = referenceLines(contents, &converted);
    // As the lines are handed on: what a converter replaced shows as '?'.
    std::vector<std::string> expected = searched;
    if (converted) {
        for (std::string &line : expected)
            std::replace(line.begin(), line.end(), Replaced, '?');
    }

    RecordFile file;
    FUZZ_CHECK(file.open(path), "an existing file opens");

    std::vector<std::string> lines;
    FUZZ_CHECK(file.forEachLine([&](QByteArrayView line) {
        lines.emplace_back(line.data(), size_t(line.size()));
        return true;
    }),
               "reading succeeds");
    FUZZ_CHECK(lines == expected, "lines as the plain splitter finds them");

    // Fields of the fuzzed lines; the filler's lines and the long run of
    // filler are left out, as splitting them tells nothing new.
    for (const auto &line : lines) {
        if (line.size() > 65536 || line == std::string_view(fillerLine).substr(0, 998))
            continue;
        std::vector<std::string> fields;
        forEachField(bytes(line), [&](int index, QByteArrayView field) {
            FUZZ_CHECK(index == int(fields.size()), "fields come in order");
            fields.emplace_back(field.data(), size_t(field.size()));
            return true;
        });
        FUZZ_CHECK(fields == referenceFields(line), "fields as the plain splitter finds them");
    }

    // Reading again gives the same lines; a callback that stops is not called again.
    if (stop > 0) {
        std::vector<std::string> first;
        FUZZ_CHECK(file.forEachLine([&](QByteArrayView line) {
            first.emplace_back(line.data(), size_t(line.size()));
            return first.size() < stop;
        }),
                   "a stopped read succeeds");
        const std::vector<std::string> prefix(expected.begin(),
                                              expected.begin() + long(std::min(stop, expected.size())));
        FUZZ_CHECK(first == prefix, "a stopped read hands on the lines before the stop");
    }

    std::vector<std::string> hits;
    FUZZ_CHECK(file.forEachLineContaining(bytes(needle),
                                          [&](QByteArrayView line) {
                                              hits.emplace_back(line.data(), size_t(line.size()));
                                              return stop == 0 || hits.size() < stop;
                                          }),
               "a search succeeds");
    std::vector<std::string> filtered;
    const bool searchable = !needle.empty() && needle.find_first_of("\r\n") == std::string::npos;
    for (size_t k = 0; k < searched.size(); ++k) {
        if (stop > 0 && filtered.size() >= stop)
            break;
        if (searchable && searched[k].find(needle) != std::string::npos)
            filtered.push_back(expected[k]);
    }
    FUZZ_CHECK(hits == filtered, "the lines of forEachLine that contain the needle");
    return 0;
}
