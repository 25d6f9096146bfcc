#include "catalogue/codepage.h"

#include <QStringDecoder>

#include <array>

namespace cp1250 {
namespace {

struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    // 0 means "no byte"; the byte 0 itself is handled before the lookup.
    std::array<unsigned char, 65536> fromUnicode{};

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
    }
};

const Tables &tables()
{
    static const Tables t;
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
