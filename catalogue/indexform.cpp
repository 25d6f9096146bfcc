/*
 * Converts an index file's bytes to the 8-bit body the profile syntax reads and back, and names
 * and values to and from that body's form. fromFile picks the encoding from the leading mark and
 * drops the mark. For UTF-16 it turns code units into UTF-8-style bytes with unitsToBytes. toFile
 * reverses this with bytesToUnits, puts the mark back and appends any odd byte kept aside. encode
 * and decode use the same unit conversions, so a name encoded here matches the bytes fromFile
 * produced.
 */
#include "catalogue/indexform.h"

#include "catalogue/codepage.h"

namespace IndexForm {
namespace {

const QByteArrayView Utf8Mark("\xEF\xBB\xBF");
const QByteArrayView Utf16LEMark("\xFF\xFE");
const QByteArrayView Utf16BEMark("\xFE\xFF");

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// One code point as one to four UTF-8 bytes: U+010D gives C4 8D, and a surrogate unit such as D800
// takes the three-byte branch, ED A0 80.
void appendCodePoint(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// UTF-16 code units to UTF-8, a lone surrogate encoded like any other unit.
template <typename Unit> QByteArray unitsToBytes(qsizetype count, Unit unit)
{
    QByteArray out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t u = unit(i);
        // Only a high unit followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = U+1F600.
        if (isHighSurrogate(u) && i + 1 < count && isLowSurrogate(unit(i + 1))) {
            appendCodePoint(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            appendCodePoint(out, u);
        }
    }
    return out;
}

// The reverse of unitsToBytes; a byte that starts no sequence becomes U+FFFD.
QString bytesToUnits(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // continuation checks the bounds too, so a sequence cut off by the end of the bytes gives
    // U+FFFD with length 1.
    auto continuation = [&](qsizetype k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char b = p[i];
        char32_t c = 0xFFFD;
        qsizetype length = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0 && continuation(1)) {
            c = (char32_t(b & 0x1F) << 6) | (p[i + 1] & 0x3F);
            length = 2;
        } else if ((b & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
            c = (char32_t(b & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            length = 3;
        } else if ((b & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) {
            c = (char32_t(b & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12) |
                (char32_t(p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            length = 4;
            if (c < 0x10000 || c > 0x10FFFF)
                c = 0xFFFD;
        }
        // U+1F600 is split back into D83D DE00.
        if (c >= 0x10000) {
            out.append(QChar(char16_t(0xD800 + ((c - 0x10000) >> 10))));
            out.append(QChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))));
        } else {
            out.append(QChar(char16_t(c)));
        }
        i += length;
    }
    return out;
}

} // namespace

Text fromFile(QByteArrayView file)
{
    Text text;
    if (file.startsWith(Utf16LEMark) || file.startsWith(Utf16BEMark)) {
        const bool little = file.startsWith(Utf16LEMark);
        text.encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        QByteArrayView units = file.sliced(2);
        // An odd byte count leaves one byte that forms no unit; it is set aside and toFile appends
        // it unchanged.
        if (units.size() % 2) {
            text.oddEnd = units.last(1).toByteArray();
            units.chop(1);
        }
        const auto *p = reinterpret_cast<const unsigned char *>(units.data());
        text.body = unitsToBytes(units.size() / 2, [p, little](qsizetype i) {
            // With FF FE first, the bytes 41 00 give the unit 0x0041; big endian reads them the
            // other way round.
            return little ? char16_t(p[2 * i] | (p[2 * i + 1] << 8))
                          : char16_t((p[2 * i] << 8) | p[2 * i + 1]);
        });
    } else if (file.startsWith(Utf8Mark)) {
        text.encoding = Encoding::Utf8;
        text.body = file.sliced(3).toByteArray();
    } else {
        // No mark: the bytes stay as they are, read as windows-1250.
        text.body = file.toByteArray();
    }
    return text;
}

QByteArray toFile(const Text &text, QByteArrayView body)
{
    switch (text.encoding) {
    case Encoding::Cp1250:
        return body.toByteArray();
    case Encoding::Utf8:
        return Utf8Mark.toByteArray().append(body);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool little = text.encoding == Encoding::Utf16LE;
        const QString units = bytesToUnits(body);
        QByteArray out = (little ? Utf16LEMark : Utf16BEMark).toByteArray();
        out.reserve(2 + 2 * units.size() + 1);
        for (QChar c : units) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(little ? lo : hi);
            out.append(little ? hi : lo);
        }
        // oddEnd is filled only for UTF-16 files, so the other encodings need no such tail.
        return out + text.oddEnd;
    }
    }
    return body.toByteArray();
}

QByteArray encode(Encoding encoding, QStringView text)
{
    switch (encoding) {
    case Encoding::Cp1250:
        return cp1250::encode(text);
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        // The same conversion as fromFile uses, so a section or key name compares equal to the
        // bytes in the body.
        return unitsToBytes(text.size(), [text](qsizetype i) { return text[i].unicode(); });
    }
    return {};
}

QString decode(Encoding encoding, QByteArrayView bytes)
{
    switch (encoding) {
    case Encoding::Cp1250:
        return cp1250::decode(bytes);
    case Encoding::Utf8:
        return QString::fromUtf8(bytes);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        // The reverse of the UTF-16 case of encode, which keeps a lone surrogate that
        // QString::fromUtf8 would not take back.
        return bytesToUnits(bytes);
    }
    return {};
}

} // namespace IndexForm
