#include "catalogue/records.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <vector>

namespace {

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

} // namespace

bool RecordFile::open(const QString &path)
{
    m_path = path;
    m_error.clear();
    m_open = false;
    // Only a regular file: a named pipe would block the open until a writer
    // comes, and a device such as /dev/zero would be read forever.
    QFileInfo info(path);
    if (path.isEmpty() || (info.exists() && !info.isFile())) {
        m_error = QStringLiteral("not a file: ") + path;
        return false;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        m_error = probe.errorString();
        return false;
    }
    m_open = true;
    return true;
}

// Reads the file in blocks and hands scan() a buffer that ends on a line
// end (or at the end of the file): scan(begin, end) sees whole lines only.
template<typename Scan>
bool RecordFile::readBlocks(Scan &&scan)
{
    if (!m_open)
        return false;
    if (!QFileInfo(m_path).isFile()) { // gone or replaced since open()
        m_error = QStringLiteral("not a file: ") + m_path;
        return false;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    std::vector<char> buffer(static_cast<size_t>(BlockSize));
    qsizetype held = 0;   // bytes in buffer not yet scanned
    bool first = true;
    for (;;) {
        if (held == qsizetype(buffer.size()))
            buffer.resize(buffer.size() * 2); // one line longer than the buffer
        const qint64 got = file.read(buffer.data() + held, qint64(buffer.size()) - held);
        if (got < 0) {
            m_error = file.errorString();
            return false;
        }
        const bool atEnd = got == 0;
        qsizetype size = held + qsizetype(got);
        const char *begin = buffer.data();
        if (first && size > 0) {
            first = false;
            if (size >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) {
                size -= 3;
                std::memmove(buffer.data(), begin + 3, size_t(size));
            }
        }
        const char *end = begin + size;
        // The last complete line end; a CR at the very end waits for the next
        // block, which may start with its LF.
        const char *cut = end;
        if (!atEnd) {
            cut = begin;
            for (const char *q = end; q > begin; --q) {
                const char c = q[-1];
                if (c == '\n' || (c == '\r' && q < end)) {
                    cut = q;
                    break;
                }
            }
        }
        if (cut > begin && !scan(begin, cut))
            return true;
        if (m_blockHook)
            m_blockHook();
        if (atEnd)
            return true;
        held = qsizetype(end - cut);
        std::memmove(buffer.data(), cut, size_t(held));
    }
}

bool RecordFile::forEachLine(const LineFn &fn)
{
    return readBlocks([&](const char *p, const char *end) {
        while (p < end) {
            const char *e = findLineEnd(p, end);
            if (e > p && !fn(QByteArrayView(p, e - p)))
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
    return readBlocks([&](const char *begin, const char *end) {
        const char *p = begin;
        while (p < end) {
            const void *hit = memmem(p, size_t(end - p), needle.data(), size_t(needle.size()));
            if (!hit)
                break;
            const char *h = static_cast<const char *>(hit);
            const char *start = h;
            while (start > begin && start[-1] != '\n' && start[-1] != '\r')
                --start;
            const char *e = findLineEnd(h, end);
            if (!fn(QByteArrayView(start, e - start)))
                return false;
            if (e == end)
                break;
            p = e + lineEndLength(e, end);
        }
        return true;
    });
}
