#include "catalogue/records.h"

#include "catalogue/codepage.h"
#include "catalogue/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// A block of memory for reading. The read block itself is mapped in whole
// huge pages, starting at one, where the system has them: its 4 MiB of
// fresh 4 KiB pages would cost 1024 faults at its first read (about 14 ms
// on a virtual machine), a search's or a listing's first file on each
// thread. Other sizes come from the heap.
struct BlockFree
{
    size_t size = 0;
    bool mapped = false;
    void operator()(char *block) const
    {
#if defined(__linux__)
        if (mapped) {
            munmap(block, size);
            return;
        }
#endif
        delete[] block;
    }
};
using Block = std::unique_ptr<char[], BlockFree>;

Block newBlock(size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t HugePage = size_t(2) << 20;
    if (size % HugePage == 0) {
        void *area =
            mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area != MAP_FAILED) {
            const auto start = reinterpret_cast<std::uintptr_t>(area);
            const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
            if (aligned > start)
                munmap(area, aligned - start);
            if (const size_t after = start + size + HugePage - (aligned + size))
                munmap(reinterpret_cast<void *>(aligned + size), after);
            madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
            return Block(reinterpret_cast<char *>(aligned), BlockFree{size, true});
        }
    }
#endif
    return Block(new char[size], BlockFree{size, false});
}

// The read block of one read. Its memory is kept for the next read on the
// same thread, so that a search through many files does not allocate and
// fault in a fresh block for each; a read that starts while another is
// under way (from inside its callback) gets a block of its own. The bytes
// are never zero-filled: only those read into the block are looked at.
class ReadBuffer
{
public:
    ReadBuffer() : m_data(std::move(spare()))
    {
        if (!m_data)
            m_data = newBlock(size_t(RecordFile::BlockSize));
    }
    ~ReadBuffer()
    {
        // A block grown for a long line is given back.
        if (m_size == size_t(RecordFile::BlockSize))
            spare() = std::move(m_data);
    }
    ReadBuffer(const ReadBuffer &) = delete;
    ReadBuffer &operator=(const ReadBuffer &) = delete;

    char *data() { return m_data.get(); }
    size_t size() const { return m_size; }
    // Keeps the bytes held.
    void resize(size_t size)
    {
        Block grown = newBlock(size);
        std::memcpy(grown.get(), m_data.get(), std::min(size, m_size));
        m_data = std::move(grown);
        m_size = size;
    }

private:
    static Block &spare()
    {
        thread_local Block block;
        return block;
    }

    Block m_data;
    size_t m_size = size_t(RecordFile::BlockSize);
};

// Finds the needle by looking for its rarest byte with memchr, which runs
// at memory speed, and comparing the whole needle where that byte occurs.
// Which byte is rarest is read from the first text searched. Where even
// that byte is common, memmem does the search.
class NeedleFinder
{
public:
    explicit NeedleFinder(QByteArrayView needle) : m_needle(needle) {}

    void learn(const char *text, const char *end)
    {
        size_t counts[256] = {};
        const size_t sample = std::min<size_t>(size_t(end - text), 64 << 10);
        for (size_t i = 0; i < sample; ++i)
            ++counts[static_cast<unsigned char>(text[i])];
        for (qsizetype k = 0; k < m_needle.size(); ++k)
            if (counts[static_cast<unsigned char>(m_needle[k])] <
                counts[static_cast<unsigned char>(m_needle[m_key])])
                m_key = k;
        // More than one in 32 bytes: too many candidates for memchr to pay.
        m_common = counts[static_cast<unsigned char>(m_needle[m_key])] * 32 > sample;
        m_learned = true;
    }
    bool learned() const { return m_learned; }

    // The first occurrence of the needle in [p, end), or nullptr.
    const char *find(const char *p, const char *end) const
    {
        const qsizetype length = m_needle.size();
        if (end - p < length)
            return nullptr;
        if (m_common)
            return static_cast<const char *>(memmem(p, size_t(end - p), m_needle.data(), size_t(length)));
        const char key = m_needle[m_key];
        const char *q = p + m_key;
        const char *last = end - (length - m_key); // the key byte's last possible place
        while (q <= last) {
            q = static_cast<const char *>(std::memchr(q, key, size_t(last - q) + 1));
            if (!q)
                return nullptr;
            const char *start = q - m_key;
            if (std::memcmp(start, m_needle.data(), size_t(length)) == 0)
                return start;
            ++q;
        }
        return nullptr;
    }

private:
    QByteArrayView m_needle;
    qsizetype m_key = 0;
    bool m_common = false;
    bool m_learned = false;
};

// Position of the first line end (CR or LF) in [p, end), or end.
const char *findLineEnd(const char *p, const char *end)
{
    const void *lf = std::memchr(p, '\n', size_t(end - p));
    const char *limit = lf ? static_cast<const char *>(lf) : end;
    const void *cr = std::memchr(p, '\r', size_t(limit - p));
    return cr ? static_cast<const char *>(cr) : limit;
}

// Length of the line end at p (CR LF, LF or CR), given it starts one.
qsizetype lineEndLength(const char *p, const char *end)
{
    return (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
}

// Reads up to size bytes, fewer only at the end of the file: the count, or
// -1 with errno set.
qint64 readFull(int fd, char *to, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, to + got, size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

const char ByteOrderMark[] = "\xEF\xBB\xBF";

// A converted file's character that windows-1250 lacks, while its block is
// searched: the control character SUB, which is no '?', so that a search
// for "?" does not find it. Each line is handed on with these bytes made
// '?', as the rows show them.
constexpr char Replaced = '\x1A';

// Makes the replaced characters of [p, end) '?'.
void showReplaced(char *p, char *end)
{
    while ((p = static_cast<char *>(std::memchr(p, Replaced, size_t(end - p)))))
        *p++ = '?';
}

// The windows-1250 byte of each character of the Basic Multilingual Plane;
// '?' where the code page has none.
const std::array<char, 65536> &cp1250Bytes()
{
    static const std::array<char, 65536> table = [] {
        QString all(65536, Qt::Uninitialized);
        for (int u = 0; u < 65536; ++u)
            all[u] = QChar(char16_t(u));
        const QByteArray bytes = cp1250::encode(all);
        std::array<char, 65536> t{};
        std::copy(bytes.begin(), bytes.end(), t.begin());
        return t;
    }();
    return table;
}

// The encoding a converted file's byte order mark declares.
enum class Unicode { Utf8, Utf16LE, Utf16BE };

// Says once a run for each file that it is read as UTF-8 or UTF-16, as its
// letters would otherwise look wrong with no word of why.
void tellReadAs(const QString &path, Unicode encoding)
{
    // Never destroyed: a worker given up in a stuck read may still come
    // here while the program ends.
    static QMutex &mutex = *new QMutex;
    static QSet<QString> &told = *new QSet<QString>;
    {
        const QMutexLocker locker(&mutex);
        if (told.contains(path))
            return;
        told.insert(path);
    }
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("zorvik");
    const QByteArray line =
        QStringLiteral("%1: %2 begins with a %3 byte order mark: it is read as %3, and the letters "
                       "that windows-1250 lacks show as \"?\".\n")
            .arg(program, QDir::toNativeSeparators(path),
                 encoding == Unicode::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("UTF-16"))
            .toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// A record file's bytes in a buffer of their own, for the sources that
// decode them: the bytes not yet decoded lie between m_pos and m_end.
class RawWindow
{
protected:
    explicit RawWindow(int fd) : m_fd(fd), m_raw(new char[RawSize]) {}

    // Whether fewer than a character's bytes are left while the file has more.
    bool low() const { return m_end - m_pos < 4 && !m_atEnd; }
    // Moves the bytes left to the front and reads more behind them; false,
    // with errno set, when the read failed.
    bool topUp()
    {
        std::memmove(m_raw.get(), m_raw.get() + m_pos, size_t(m_end - m_pos));
        m_end -= m_pos;
        m_pos = 0;
        const qint64 got = readFull(m_fd, m_raw.get() + m_end, RawSize - m_end);
        if (got < 0)
            return false;
        m_atEnd = got == 0;
        m_end += got;
        return true;
    }

    static constexpr qint64 RawSize = qint64(1) << 20;
    int m_fd;
    std::unique_ptr<char[]> m_raw;
    qint64 m_pos = 0;
    qint64 m_end = 0;
    bool m_atEnd = false;
};

// The text of a record file that begins with a UTF-8 byte order mark, in
// windows-1250 as the rows hold every record: each character becomes one
// byte, the code page's own or '?' for one it lacks, and so does each byte
// that is no part of a well-formed UTF-8 sequence. ASCII stays as it is,
// line ends and tabs included. The file's bytes go through a buffer of
// their own, so that a character cut at a buffer's end comes whole. A
// character the code page lacks is handed on as Replaced.
class Utf8Source : private RawWindow
{
public:
    explicit Utf8Source(int fd) : RawWindow(fd) {}

    // Fills to with up to room bytes, fewer only at the end of the file:
    // the count, or -1 with errno set.
    qint64 read(char *to, qint64 room)
    {
        const auto &table = cp1250Bytes();
        const auto *raw = reinterpret_cast<const unsigned char *>(m_raw.get());
        qint64 out = 0;
        while (out < room) {
            if (low()) {
                // Room for more, the few bytes left kept in front of them.
                if (!topUp())
                    return -1;
                continue;
            }
            if (m_pos == m_end)
                break;
            const unsigned char lead = raw[m_pos];
            if (lead < 0x80) {
                // A run of ASCII, most of a Czech text, goes as it is.
                const qint64 span = std::min(m_end - m_pos, room - out);
                qint64 n = 1;
                for (std::uint64_t word = 0; n + 8 <= span; n += 8) {
                    std::memcpy(&word, raw + m_pos + n, 8);
                    if (word & 0x8080808080808080u)
                        break;
                }
                while (n < span && raw[m_pos + n] < 0x80)
                    ++n;
                std::memcpy(to + out, raw + m_pos, size_t(n));
                out += n;
                m_pos += n;
                continue;
            }
            const int length = sequenceLength(raw + m_pos, m_end - m_pos);
            char byte = Replaced;
            if (length > 0) {
                char32_t code = lead & (0x7F >> length);
                for (int k = 1; k < length; ++k)
                    code = (code << 6) | (raw[m_pos + k] & 0x3F);
                if (code <= 0xFFFF && table[code] != '?')
                    byte = table[code];
            }
            to[out++] = byte;
            m_pos += std::max(length, 1);
        }
        return out;
    }

private:
    // The length of the well-formed sequence at p (2 to 4 bytes; no
    // overlong form, no surrogate, nothing above U+10FFFF), or 0.
    static int sequenceLength(const unsigned char *p, qint64 available)
    {
        const unsigned char lead = p[0];
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return 0;
        }
        if (available < length || p[1] < low || p[1] > high)
            return 0;
        for (int k = 2; k < length; ++k) {
            if (p[k] < 0x80 || p[k] > 0xBF)
                return 0;
        }
        return length;
    }
};

// The text of a record file that begins with a UTF-16 byte order mark
// (what Windows' Notepad calls "Unicode"), in windows-1250 as Utf8Source
// hands it on: each code unit of the Basic Multilingual Plane as its byte
// in the code page, and as Replaced where the code page has none, as for a
// pair of surrogates (a character beyond 16 bits), a lone surrogate and an
// odd last byte.
class Utf16Source : private RawWindow
{
public:
    Utf16Source(int fd, bool littleEndian) : RawWindow(fd), m_little(littleEndian) {}

    // As Utf8Source::read.
    qint64 read(char *to, qint64 room)
    {
        const auto &table = cp1250Bytes();
        const auto *raw = reinterpret_cast<const unsigned char *>(m_raw.get());
        qint64 out = 0;
        while (out < room) {
            if (low()) {
                if (!topUp())
                    return -1;
                continue;
            }
            if (m_pos == m_end)
                break;
            if (m_end - m_pos < 2) { // an odd last byte
                to[out++] = Replaced;
                ++m_pos;
                continue;
            }
            const char16_t unit = unitAt(raw + m_pos);
            m_pos += 2;
            if (unit >= 0xD800 && unit <= 0xDBFF && m_end - m_pos >= 2) {
                const char16_t low = unitAt(raw + m_pos);
                if (low >= 0xDC00 && low <= 0xDFFF)
                    m_pos += 2; // a character beyond 16 bits: one replaced character
            }
            const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
            to[out++] = !surrogate && (table[unit] != '?' || unit == u'?') ? table[unit] : Replaced;
        }
        return out;
    }

private:
    char16_t unitAt(const unsigned char *p) const
    {
        return m_little ? char16_t(p[0] | (p[1] << 8)) : char16_t((p[0] << 8) | p[1]);
    }

    bool m_little;
};
} // namespace

bool RecordFile::open(const QString &path)
{
    m_path = path;
    m_error.clear();
    m_open = false;
    // Only a regular file: a named pipe would block the open until a writer
    // comes, and a device such as /dev/zero would be read forever. The file
    // is opened without waiting and looked at through its descriptor, so
    // that a name swapped for a pipe meanwhile is refused, not waited on.
    bool notRegular = false;
    const int fd = path.isEmpty() ? -1 : RegularFile::open(QFile::encodeName(path), 0, &notRegular);
    if (fd < 0) {
        m_error = path.isEmpty() || notRegular ? QStringLiteral("not a file: ") + path : systemError(errno);
        return false;
    }
    ::close(fd);
    m_open = true;
    return true;
}

// Reads the file in blocks and hands scan() a buffer that ends on a line
// end (or at the end of the file): scan(begin, end) sees whole lines only.
template <typename Scan> bool RecordFile::readBlocks(Scan &&scan)
{
    if (!m_open) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("not open");
        return false;
    }
    m_error.clear();
    m_stopped = false;
    // Opened again, as the file may be gone or replaced since open().
    bool notRegular = false;
    const Descriptor file(RegularFile::open(QFile::encodeName(m_path), 0, &notRegular));
    if (file.get() < 0) {
        m_error = notRegular ? QStringLiteral("not a file: ") + m_path : systemError(errno);
        return false;
    }
    // A file that begins with a UTF-8 or UTF-16 byte order mark is read in
    // that encoding and handed on in windows-1250; any other goes as its
    // bytes are.
    std::optional<Utf8Source> utf8;
    std::optional<Utf16Source> utf16;
    char mark[3];
    const ssize_t marked = ::pread(file.get(), mark, 3, 0);
    qint64 markLength = 0;
    if (marked == 3 && std::memcmp(mark, ByteOrderMark, 3) == 0) {
        markLength = 3;
        utf8.emplace(file.get());
        tellReadAs(m_path, Unicode::Utf8);
    } else if (marked >= 2 &&
               (std::memcmp(mark, "\xFF\xFE", 2) == 0 || std::memcmp(mark, "\xFE\xFF", 2) == 0)) {
        markLength = 2;
        const bool little = mark[0] == '\xFF';
        utf16.emplace(file.get(), little);
        tellReadAs(m_path, little ? Unicode::Utf16LE : Unicode::Utf16BE);
    }
    if (markLength > 0 && ::lseek(file.get(), markLength, SEEK_SET) != markLength) {
        m_error = systemError(errno);
        return false;
    }
    m_converted = markLength > 0;
    const auto fill = [&](char *to, qint64 room) {
        return utf8 ? utf8->read(to, room) : utf16 ? utf16->read(to, room) : readFull(file.get(), to, room);
    };
    ReadBuffer buffer;
    qsizetype held = 0;    // bytes in buffer not yet scanned
    bool skipping = false; // inside the rest of a line cut at MaxLineLength
    for (;;) {
        if (held == qsizetype(buffer.size())) {
            if (held < MaxLineLength) {
                buffer.resize(
                    std::min(buffer.size() * 2, size_t(MaxLineLength))); // one line longer than the buffer
            } else {
                // A line of MaxLineLength bytes and no line end yet (a CR at
                // the very end may still be one): its first part goes on as
                // the record, the rest of the line is skipped.
                const bool endsInCr = buffer.data()[held - 1] == '\r';
                if (!scan(buffer.data(), buffer.data() + held))
                    return scanEnded();
                held = 0;
                skipping = !endsInCr;
            }
        }
        // The rest of an overlong line goes a block at a time, as reading does.
        const qint64 room = qint64(buffer.size()) - held;
        const qint64 got = fill(buffer.data() + held, skipping ? std::min<qint64>(room, BlockSize) : room);
        if (got < 0) {
            m_error = systemError(errno);
            return false;
        }
        const bool atEnd = got == 0;
        qsizetype size = held + qsizetype(got);
        char *begin = buffer.data();
        if (skipping) {
            const char *lineEnd = findLineEnd(begin, begin + size);
            if (lineEnd == begin + size) {
                if (atEnd)
                    return true;
                // A block of the skipped rest: a point where the read may be
                // stopped, as after a block that was read.
                if (m_blockHook && !m_blockHook()) {
                    m_error = QStringLiteral("stopped");
                    return false;
                }
                held = 0;
                continue;
            }
            skipping = false;
            size -= qsizetype(lineEnd - begin);
            std::memmove(buffer.data(), lineEnd, size_t(size));
        }
        char *end = begin + size;
        // The last complete line end; a CR at the very end waits for the next
        // block, which may start with its LF.
        char *cut = end;
        if (!atEnd) {
            cut = begin;
            for (char *q = end; q > begin; --q) {
                const char c = q[-1];
                if (c == '\n' || (c == '\r' && q < end)) {
                    cut = q;
                    break;
                }
            }
        }
        if (cut > begin && !scan(begin, cut))
            return scanEnded();
        if (m_blockHook && !m_blockHook()) {
            m_error = QStringLiteral("stopped");
            return false;
        }
        if (atEnd)
            return true;
        held = qsizetype(end - cut);
        std::memmove(buffer.data(), cut, size_t(held));
    }
}

bool RecordFile::scanEnded()
{
    if (!m_stopped)
        return true;
    m_error = QStringLiteral("stopped");
    return false;
}

bool RecordFile::forEachLine(const LineFn &fn)
{
    return readBlocks([&](char *p, char *end) {
        while (p < end) {
            char *e = p + (findLineEnd(p, end) - p);
            if (e > p && m_converted)
                showReplaced(p, e);
            if (e > p && !fn(QByteArrayView(p, e - p)))
                return false;
            if (e == end)
                break;
            p = e + lineEndLength(e, end);
        }
        return true;
    });
}

namespace {

// Finds the folded needle in text whose fold holds it: a text byte b matches
// a needle byte c where the fold of b is c. Two places of the needle, the
// rarest in the first text searched, are tested sixteen text places at a
// time against every byte that folds to their needle byte; only where
// both match is the whole window folded and compared. So the text is never
// folded as a whole, as long as the compares cost little: where they cost
// more than a few compares a byte (hostile text: a long needle that nearly
// matches everywhere), the rest of the text is folded a piece at a time and
// searched with memmem, whose work per byte is bounded.
class FoldedFinder
{
public:
    explicit FoldedFinder(QByteArrayView needle) : m_needle(needle), m_fold(cp1250::foldTable()) {}

    void learn(const char *text, const char *end)
    {
        size_t counts[256] = {};
        const size_t sample = std::min<size_t>(size_t(end - text), 64 << 10);
        for (size_t i = 0; i < sample; ++i)
            ++counts[static_cast<unsigned char>(text[i])];
        // How often each place of the needle matches in the sample (each
        // match is a window to compare), and what it costs to test: each
        // byte that folds to it is one more test of sixteen text places.
        std::vector<size_t> matches(size_t(m_needle.size()), 0);
        std::vector<size_t> cost(size_t(m_needle.size()), 0);
        for (int b = 0; b < 256; ++b) {
            for (qsizetype k = 0; k < m_needle.size(); ++k) {
                if (m_fold[size_t(b)] == static_cast<unsigned char>(m_needle[k])) {
                    matches[size_t(k)] += counts[b];
                    cost[size_t(k)] += counts[b] + sample / 128;
                }
            }
        }
        const auto cheapest = [&](qsizetype other) {
            qsizetype best = -1;
            for (qsizetype k = 0; k < m_needle.size(); ++k) {
                if (k != other && (best < 0 || cost[size_t(k)] < cost[size_t(best)]))
                    best = k;
            }
            return best < 0 ? other : best;
        };
        m_first = cheapest(-1);
        // A place that matches less than once in 4096 bytes is test enough.
        m_second = matches[size_t(m_first)] * 4096 <= sample ? m_first : cheapest(m_first);
#if defined(__SSE2__)
        m_firstBytes = bytesFoldingTo(static_cast<unsigned char>(m_needle[m_first]));
        m_secondBytes = bytesFoldingTo(static_cast<unsigned char>(m_needle[m_second]));
#endif
        m_learned = true;
    }
    bool learned() const
    {
        return m_learned;
    }

    // The first place in [p, end) where the fold of the text holds the
    // needle, or nullptr.
    const char *find(const char *p, const char *end) const
    {
        const qsizetype length = m_needle.size();
        if (end - p < length)
            return nullptr;
        const char *last = end - length; // the needle's last possible start
        const char *start = p;
        // Bytes compared so far, and what they may cost before the text is
        // folded instead: four a byte passed, and twice the needle.
        qsizetype work = 0;
        const qsizetype allowance = 2 * length;
#if defined(__SSE2__)
        for (; last - start >= 15; start += 16) {
            if (work > 4 * (start - p) + allowance)
                return findFolded(start, end);
            const __m128i first =
                matchAny(_mm_loadu_si128(reinterpret_cast<const __m128i *>(start + m_first)), m_firstBytes);
            __m128i both = first;
            if (m_second != m_first)
                both = _mm_and_si128(
                    first, matchAny(_mm_loadu_si128(reinterpret_cast<const __m128i *>(start + m_second)),
                                    m_secondBytes));
            unsigned candidates = unsigned(_mm_movemask_epi8(both));
            while (candidates != 0) {
                const char *at = start + __builtin_ctz(candidates);
                const qsizetype matched = matchedAt(at);
                if (matched == length)
                    return at;
                work += matched + 1;
                candidates &= candidates - 1;
            }
        }
#endif
        for (; start <= last; ++start) {
            if (work > 4 * (start - p) + allowance)
                return findFolded(start, end);
            const qsizetype matched = matchedAt(start);
            if (matched == length)
                return start;
            work += matched + 1;
        }
        return nullptr;
    }

    // The first place in [p, end) where the fold of the text holds the
    // needle, found in the text folded a piece at a time.
    const char *findFolded(const char *p, const char *end) const
    {
        const qsizetype length = m_needle.size();
        const qsizetype piece = std::max<qsizetype>(64 << 10, length);
        while (end - p >= length) {
            const qsizetype size = std::min<qsizetype>(end - p, piece + length - 1);
            m_folded.resize(size_t(size));
            cp1250::fold(p, m_folded.data(), size_t(size));
            if (const void *hit = memmem(m_folded.data(), size_t(size), m_needle.data(), size_t(length)))
                return p + (static_cast<const char *>(hit) - m_folded.data());
            p += size - (length - 1);
        }
        return nullptr;
    }

private:
#if defined(__SSE2__)
    // A byte in all sixteen lanes.
    struct Lanes
    {
        __m128i v;
    };

    // Each byte that folds to c.
    std::vector<Lanes> bytesFoldingTo(unsigned char c) const
    {
        std::vector<Lanes> bytes;
        for (int b = 0; b < 256; ++b) {
            if (m_fold[size_t(b)] == c)
                bytes.push_back({_mm_set1_epi8(char(b))});
        }
        return bytes;
    }

    // 0xFF in each lane whose byte is one of bytes.
    static __m128i matchAny(__m128i v, const std::vector<Lanes> &bytes)
    {
        __m128i any = _mm_setzero_si128();
        for (const Lanes &b : bytes)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(v, b.v));
        return any;
    }
#endif

    // How many bytes of the needle the fold of the text at at matches, from
    // the first on.
    qsizetype matchedAt(const char *at) const
    {
        for (qsizetype k = 0; k < m_needle.size(); ++k) {
            if (m_fold[static_cast<unsigned char>(at[k])] != static_cast<unsigned char>(m_needle[k]))
                return k;
        }
        return m_needle.size();
    }

    QByteArrayView m_needle;
    const std::array<unsigned char, 256> &m_fold;
    qsizetype m_first = 0;
    qsizetype m_second = 0;
    mutable std::vector<char> m_folded; // a piece of the text folded
#if defined(__SSE2__)
    std::vector<Lanes> m_firstBytes;
    std::vector<Lanes> m_secondBytes;
#endif
    bool m_learned = false;
};

} // namespace

// Hands on each line of the file in which finder finds its needle, whole,
// in a converted file with its replaced characters made '?'. The search
// goes a span of StopCheckSpan bytes (or the needle's length) at a time,
// the stop check read after each.
template <typename Finder>
bool RecordFile::forEachHit(Finder &finder, QByteArrayView needle, const LineFn &fn)
{
    const qsizetype span = std::max(StopCheckSpan, needle.size());
    return readBlocks([&](char *begin, char *end) {
        if (!finder.learned())
            finder.learn(begin, end);
        const char *p = begin;
        const char *checked = begin; // where the stop check was read last
        while (end - p >= needle.size()) {
            if (p - checked >= span) {
                checked = p;
                if (m_stopCheck && m_stopCheck()) {
                    m_stopped = true;
                    return false;
                }
            }
            // A needle that starts within the span ends within its reach.
            const char *reach = end - p > span + needle.size() ? p + span + needle.size() - 1 : end;
            const char *h = finder.find(p, reach);
            if (!h) {
                if (reach == end)
                    break;
                p = reach - (needle.size() - 1);
                continue;
            }
            const char *start = h;
            while (start > begin && start[-1] != '\n' && start[-1] != '\r')
                --start;
            const char *e = findLineEnd(h, end);
            if (m_converted)
                showReplaced(begin + (start - begin), begin + (e - begin));
            if (!fn(QByteArrayView(start, e - start)))
                return false;
            if (e == end)
                break;
            p = e + lineEndLength(e, end);
        }
        return true;
    });
}

bool RecordFile::forEachLineContaining(QByteArrayView needle, const LineFn &fn)
{
    if (needle.isEmpty() || needle.contains('\r') || needle.contains('\n'))
        return true;
    NeedleFinder finder(needle);
    return forEachHit(finder, needle, fn);
}

bool RecordFile::forEachLineContainingFolded(QByteArrayView foldedNeedle, const LineFn &fn)
{
    // No byte folds to a line end but the line end itself.
    if (foldedNeedle.isEmpty() || foldedNeedle.contains('\r') || foldedNeedle.contains('\n'))
        return true;
    FoldedFinder finder(foldedNeedle);
    return forEachHit(finder, foldedNeedle, fn);
}
