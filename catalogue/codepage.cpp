#include "catalogue/codepage.h"

#include <QList>
#include <QStringDecoder>

#include <array>

namespace cp1250 {
namespace {

struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    // 0 means "no byte"; the byte 0 itself is handled before the lookup.
    std::array<unsigned char, 65536> fromUnicode{};
    std::array<unsigned char, 256> fold{};

    Tables()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        QStringDecoder decoder("windows-1250", QStringDecoder::Flag::Stateless);
        QString text = decoder.isValid() ? decoder.decode(all) : QString();
        for (int b = 0; b < 256; ++b) {
            char16_t u = char16_t(b); // Latin-1 position when the converter has no answer
            if (text.size() == 256) {
                const char16_t decoded = text.at(b).unicode();
                if (decoded != 0xFFFD && decoded != 0x1A)
                    u = decoded;
                else if (b == 0x1A)
                    u = 0x1A;
            }
            toUnicode[b] = u;
        }
        for (int b = 255; b >= 1; --b)
            fromUnicode[toUnicode[b]] = static_cast<unsigned char>(b);
        for (int b = 0; b < 256; ++b)
            fold[size_t(b)] = foldOf(b);
    }

    // The byte of a character, 0 for none (the byte 0 is the character 0).
    unsigned char byteOf(char32_t u) const { return u < fromUnicode.size() ? fromUnicode[u] : 0; }

    // The base letter of byte b in lower case: the character's lower-case
    // form decomposed, without its marks. The letters with a stroke have no
    // decomposition; their base is the letter under the stroke.
    unsigned char foldOf(int b) const
    {
        const QChar character(toUnicode[size_t(b)]);
        QString lower = QString(character).toLower();
        if (lower.size() != 1 || !byteOf(lower.at(0).unicode()))
            lower = QString(character);
        QString base;
        for (QChar c : lower.normalized(QString::NormalizationForm_D)) {
            if (!c.isMark())
                base.append(c);
        }
        if (base == QStringView(u"\u0142")) // ł
            base = QStringLiteral("l");
        else if (base == QStringView(u"\u0111")) // đ
            base = QStringLiteral("d");
        if (base.size() == 1 && byteOf(base.at(0).unicode()))
            return byteOf(base.at(0).unicode());
        return byteOf(lower.at(0).unicode()) ? byteOf(lower.at(0).unicode()) : static_cast<unsigned char>(b);
    }
};

// Never destroyed: a worker given up in a stuck read may still use them
// while the program ends.
const Tables &tables()
{
    static const Tables &t = *new Tables;
    return t;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    const auto &t = tables();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        dst[i] = t.toUnicode[src[i]];
    return out;
}

QByteArray encode(QStringView text, bool *ok)
{
    const auto &t = tables();
    QByteArray out(text.size(), Qt::Uninitialized);
    bool all = true;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        unsigned char b = u == 0 ? 0 : t.fromUnicode[u];
        if (u != 0 && b == 0) {
            b = '?';
            all = false;
        }
        out[i] = char(b);
    }
    if (ok)
        *ok = all;
    return out;
}

const std::array<unsigned char, 256> &foldTable()
{
    return tables().fold;
}

void fold(const char *src, char *dst, std::size_t size)
{
    const auto &table = tables().fold;
    const auto *in = reinterpret_cast<const unsigned char *>(src);
    auto *out = reinterpret_cast<unsigned char *>(dst);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = table[in[i]];
}

QByteArray fold(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    fold(bytes.data(), out.data(), std::size_t(bytes.size()));
    return out;
}

QByteArray encodeFolded(QStringView text, bool *ok)
{
    const auto &t = tables();
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (const uint code : text.toUcs4()) {
        const auto u = char32_t(code);
        if (u == 0 || t.byteOf(u)) {
            out.append(char(t.fold[t.byteOf(u)]));
            continue;
        }
        // Decomposed, its marks left out: what is left must have bytes.
        const QString parts = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_D);
        for (const uint p : parts.toUcs4()) {
            if (QChar::isMark(p))
                continue;
            if (p != 0 && !t.byteOf(p)) {
                all = false;
                continue;
            }
            out.append(char(t.fold[t.byteOf(p)]));
        }
    }
    if (ok)
        *ok = all;
    return out;
}

bool canEncode(QStringView text)
{
    const auto &t = tables();
    for (QChar c : text) {
        if (c.unicode() != 0 && t.fromUnicode[c.unicode()] == 0)
            return false;
    }
    return true;
}

} // namespace cp1250
