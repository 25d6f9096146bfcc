#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Reading a record file line by line. A record file holds one record a
// line in windows-1250; lines end with CR LF, and also with a lone LF or a
// lone CR (files copied through other systems); the last line needs no line
// end. A line of length 0 is no record and is never handed on.
//
// A file that begins with a UTF-8 byte order mark is UTF-8 text, and one
// that begins with a UTF-16 little or big endian mark is UTF-16 text: the
// mark is skipped, and the rest is handed on in windows-1250 as every other
// file's lines are, each character as its byte in the code page, or as '?'
// where the code page has none (as for each byte that is no well-formed
// UTF-8, each lone surrogate and an odd last byte). Such a '?' is none for
// the search: a search for "?" finds only the file's own question marks.
// Such a file is named on stderr once a run.
//
// A line longer than MaxLineLength bytes is handed on as its first
// MaxLineLength bytes: the rest of it is skipped, and it still counts as one
// record. The reader never holds more than MaxLineLength bytes, whatever the
// file.
//
// The file is read in large blocks and each line is handed on as a view
// into the block, without a copy; a view is valid only during its callback.
class RecordFile
{
public:
    // Called for each non-empty line; return false to stop reading.
    using LineFn = std::function<bool(QByteArrayView line)>;

    // Opens the file at path (a local path, see Paths::localPath). False
    // when it cannot be opened: missing, a folder, unreadable, or not a
    // regular file (a named pipe or a device, which could block or never end).
    // The file is looked up again by each read. Neither waits on what it
    // finds: a name that turns into a named pipe meanwhile is refused.
    bool open(const QString &path);

    // Reads every non-empty line to the end of the file. False when reading
    // failed part way; the lines before the failure were handed on.
    bool forEachLine(const LineFn &fn);

    // As forEachLine, but hands on only the lines that contain needle as an
    // exact byte substring. An empty needle, or one holding a line end,
    // matches nothing.
    bool forEachLineContaining(QByteArrayView needle, const LineFn &fn);

    // As forEachLineContaining, for the loose search: hands on the lines
    // whose fold (cp1250::fold) contains foldedNeedle, the search text
    // folded the same way. The lines handed on are the file's own bytes.
    bool forEachLineContainingFolded(QByteArrayView foldedNeedle, const LineFn &fn);

    // Why the last open() or read failed; empty after one that succeeded.
    // A failed open() or read returns false, so the caller always learns of
    // it: the file then counts as missing or as not read to its end.
    QString errorString() const { return m_error; }

    // Called after each block of the file has been scanned, and after each
    // block of the rest of an overlong line that is skipped; returning false
    // stops the read there (it then fails, with the error "stopped"). Lets
    // long work that runs beside the window end soon when it is asked to.
    void setBlockHook(std::function<bool()> hook) { m_blockHook = std::move(hook); }

    // Called by the searches at least every StopCheckSpan bytes searched
    // (or the needle's length, when longer), within a block too; returning
    // true stops the read as the block hook does. Lets Escape end a search
    // of a block that takes long soon.
    void setStopCheck(std::function<bool()> stopped) { m_stopCheck = std::move(stopped); }
    static constexpr qsizetype StopCheckSpan = 64 << 10;

    // Block size of the reader; lines longer than a block still come whole,
    // up to MaxLineLength.
    static constexpr qsizetype BlockSize = 4 << 20;
    static constexpr qsizetype MaxLineLength = 16 << 20;
    static_assert(MaxLineLength % BlockSize == 0);

private:
    template <typename Scan> bool readBlocks(Scan &&scan);
    template <typename Finder> bool forEachHit(Finder &finder, QByteArrayView needle, const LineFn &fn);
    // The end of a read that scan() ended: a failure when the stop check ended it.
    bool scanEnded();

    QString m_path;
    QString m_error;
    bool m_open = false;
    bool m_converted = false; // the file read last is UTF-8 or UTF-16 text
    std::function<bool()> m_blockHook;
    std::function<bool()> m_stopCheck;
    bool m_stopped = false; // the stop check ended the read
};

// Splits a record line at tab characters. The k-th field is fields[k - 1].
template <typename F> void forEachField(QByteArrayView line, F &&fn)
{
    qsizetype start = 0;
    int index = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            if (!fn(index++, line.sliced(start, i - start)))
                return;
            start = i + 1;
        }
    }
    fn(index, line.sliced(start));
}
