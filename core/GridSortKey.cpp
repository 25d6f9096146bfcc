#include "core/GridSortKey.h"

#include "catalogue/codepage.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

namespace gridsort {
namespace {

// The collator puts an empty text before every other one, also before a
// text of characters it ignores (NUL, control characters): the key of such a
// text gets one more LevelSeparator than the empty text's.
//
// Key bytes: 0x01 separates the levels of a text key and never stands for a
// character; character weights run from 2 up; 0xFF starts a character that
// windows-1250 cannot hold.
constexpr unsigned char LevelSeparator = 0x01;
constexpr unsigned char MinWeight = 2;
constexpr unsigned char MaxWeight = 0xFE;
constexpr unsigned char ForeignCharacter = 0xFF;
constexpr unsigned char NumberKey = 0x01;
constexpr unsigned char TextKey = 0x02;
constexpr unsigned char MiddleDot = 0xB7; // "·" in windows-1250

struct Weights
{
    unsigned char primary = 0; // 0: the character is ignored
    unsigned char secondary = 0;
    unsigned char tertiary = 0;
};

// Per-character weights of windows-1250 and of the Czech contraction "ch",
// read from QCollator. A character's primary class holds the characters that
// the collator tells apart only by accent or case; within it the secondary
// classes differ by accent, within those the tertiary classes by case.
struct Tables
{
    Weights byByte[256];
    Weights ch[4]; // [c is upper case * 2 + h is upper case]
    // A character that the collator weighs as several ("ß" as "ss", "™" as
    // "TM", "…" as "..."): the first-level weights of its expansion.
    struct Expansion
    {
        unsigned char count = 0;
        unsigned char primary[3] = {};
    };
    Expansion expansion[256];
    // The middle dot after "l" or "L" ("l·", the Catalan double l): the
    // collator weighs the pair as a contraction, the dot weighing nothing
    // at the first level. True when the collator does so.
    bool dotAfterL = false;
    bool special[256] = {}; // 'c', 'C' (the start of "ch"), the expanding characters and the middle dot

    Tables()
    {
        QCollator caseSensitive{QLocale(QLocale::Czech)};
        QCollator caseBlind{QLocale(QLocale::Czech)};
        caseBlind.setCaseSensitivity(Qt::CaseInsensitive);

        struct Unit
        {
            QString text;
            Weights *weights;
        };
        std::vector<Unit> units;
        for (int b = 1; b < 256; ++b) {
            const char c = char(b);
            const QString text = cp1250::decode(QByteArrayView(&c, 1));
            if (caseSensitive.compare(QLatin1String("a") + text, QLatin1String("a")) == 0)
                continue; // ignorable at every level (control characters, soft hyphen)
            units.push_back({text, &byByte[b]});
        }
        const char *const chSpellings[4] = {"ch", "cH", "Ch", "CH"};
        for (int i = 0; i < 4; ++i)
            units.push_back({QString::fromLatin1(chSpellings[i]), &ch[i]});

        // x is below y at the first level exactly when x + "b" sorts before
        // y + "a": a difference of accent or case alone would let "b" > "a"
        // decide.
        const auto primaryLess = [&](const Unit &x, const Unit &y) {
            return caseSensitive.compare(x.text + QLatin1Char('b'), y.text + QLatin1Char('a')) < 0;
        };
        const auto secondaryLess = [&](const Unit &x, const Unit &y) {
            return caseBlind.compare(x.text, y.text) < 0;
        };
        const auto tertiaryLess = [&](const Unit &x, const Unit &y) {
            return caseSensitive.compare(x.text, y.text) < 0;
        };

        std::stable_sort(units.begin(), units.end(), primaryLess);
        int primary = 0;
        for (size_t begin = 0; begin < units.size();) {
            size_t end = begin + 1;
            while (end < units.size() && !primaryLess(units[end - 1], units[end]))
                ++end;
            std::stable_sort(units.begin() + begin, units.begin() + end, secondaryLess);
            int secondary = 0;
            for (size_t sBegin = begin; sBegin < end;) {
                size_t sEnd = sBegin + 1;
                while (sEnd < end && !secondaryLess(units[sEnd - 1], units[sEnd]))
                    ++sEnd;
                std::stable_sort(units.begin() + sBegin, units.begin() + sEnd, tertiaryLess);
                int tertiary = 0;
                for (size_t i = sBegin; i < sEnd; ++i) {
                    if (i > sBegin && tertiaryLess(units[i - 1], units[i]))
                        ++tertiary;
                    *units[i].weights = {weight(primary), weight(secondary), weight(tertiary)};
                }
                ++secondary;
                sBegin = sEnd;
            }
            ++primary;
            begin = end;
        }
        findExpansions(caseSensitive);
        const QString dot(QChar(0xB7));
        dotAfterL =
            caseSensitive.compare(QLatin1String("l") + dot + QLatin1Char('b'), QLatin1String("la")) > 0 &&
            caseSensitive.compare(QLatin1String("l") + dot + QLatin1Char('a'), QLatin1String("lb")) < 0;
        for (int b = 0; b < 256; ++b)
            special[b] = b == 'c' || b == 'C' || expansion[b].count || (b == MiddleDot && dotAfterL);
    }

    // True when the byte at i is a middle dot that contracts with the "l"
    // or "L" before it.
    bool contractedDot(const unsigned char *bytes, qsizetype i) const
    {
        return dotAfterL && bytes[i] == MiddleDot && i > 0 && (bytes[i - 1] == 'l' || bytes[i - 1] == 'L');
    }

    // The expansions are found among each character's compatibility
    // decomposition and upper case: one that the collator weighs at the
    // first level exactly as the character itself, and that windows-1250
    // holds.
    void findExpansions(QCollator &collator)
    {
        const auto primaryEqual = [&](const QString &x, const QString &y) {
            return collator.compare(x + QLatin1Char('a'), y + QLatin1Char('b')) < 0 &&
                   collator.compare(y + QLatin1Char('a'), x + QLatin1Char('b')) < 0;
        };
        for (int b = 0x80; b < 256; ++b) {
            const char c = char(b);
            const QString text = cp1250::decode(QByteArrayView(&c, 1));
            for (const QString &candidate :
                 {text.normalized(QString::NormalizationForm_KD), text.toUpper()}) {
                if (candidate.size() < 2 || candidate.size() > 3 || !cp1250::canEncode(candidate) ||
                    !primaryEqual(text, candidate))
                    continue;
                Expansion &e = expansion[b];
                e.count = 0;
                for (const char part : cp1250::encode(candidate)) {
                    const unsigned char w = byByte[static_cast<unsigned char>(part)].primary;
                    if (w)
                        e.primary[e.count++] = w;
                }
                break;
            }
        }
    }

    static unsigned char weight(int classIndex)
    {
        return static_cast<unsigned char>(std::min<int>(MinWeight + classIndex, MaxWeight));
    }
};

// Never destroyed: a sort given up in a stuck read may still use it while
// the program ends.
const Tables &tables()
{
    static const Tables &t = *new Tables;
    return t;
}

qsizetype writeNumberKey(double value, unsigned char *out)
{
    if (value == 0)
        value = 0; // -0 and 0 are one number
    quint64 bits = std::bit_cast<quint64>(value);
    // Flip so that unsigned comparison of the bytes follows the value.
    bits = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
    out[0] = NumberKey;
    for (int i = 0; i < 8; ++i)
        out[1 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    return 9;
}

// Drops trailing lowest weights: with the first level equal, two keys have
// levels of equal length, so the dropped weights cannot change their order.
qsizetype trimmed(const unsigned char *level, qsizetype length)
{
    while (length > 0 && level[length - 1] == MinWeight)
        --length;
    return length;
}

// The three levels are collected apart and then packed behind each other.
qsizetype packLevels(unsigned char *out, qsizetype primaryLength, const unsigned char *secondary,
                     qsizetype secondaryLength, const unsigned char *tertiary, qsizetype tertiaryLength)
{
    unsigned char *p = out + 1 + primaryLength;
    *p++ = LevelSeparator;
    secondaryLength = trimmed(secondary, secondaryLength);
    std::memmove(p, secondary, size_t(secondaryLength));
    p += secondaryLength;
    *p++ = LevelSeparator;
    tertiaryLength = trimmed(tertiary, tertiaryLength);
    std::memmove(p, tertiary, size_t(tertiaryLength));
    p += tertiaryLength;
    return p - out;
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

} // namespace

bool readsAsNumber(QByteArrayView cell, double *value)
{
    qsizetype begin = 0;
    qsizetype end = cell.size();
    while (begin < end && cell[begin] == ' ')
        ++begin;
    while (end > begin && cell[end - 1] == ' ')
        --end;
    if (begin == end)
        return false;
    qsizetype i = begin;
    const bool negative = cell[i] == '-';
    if (cell[i] == '+' || cell[i] == '-')
        ++i;
    const qsizetype digitsBegin = i;
    int digits = 0;
    bool point = false;
    bool nonZero = false;
    for (; i < end; ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            nonZero = nonZero || (c != '0' && !point);
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    if (value) {
        std::string text;
        text.reserve(size_t(end - digitsBegin + 1));
        if (negative)
            text.push_back('-');
        for (qsizetype k = digitsBegin; k < end; ++k)
            text.push_back(cell[k] == ',' ? '.' : cell[k]);
        double v = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
        if (result.ec == std::errc::result_out_of_range) {
            v = nonZero ? std::numeric_limits<double>::infinity() : 0.0;
            if (negative)
                v = -v;
        }
        *value = v;
    }
    return true;
}

bool readsAsNumber(QStringView cell, double *value)
{
    QVarLengthArray<char, 64> ascii;
    for (QChar c : cell) {
        if (c.unicode() > 0x7F)
            return false;
        ascii.append(char(c.unicode()));
    }
    return readsAsNumber(QByteArrayView(ascii.constData(), ascii.size()), value);
}

qsizetype writeKey(QByteArrayView cell, unsigned char *out, Levels levels)
{
    double number = 0;
    if (readsAsNumber(cell, &number))
        return writeNumberKey(number, out);

    const Tables &t = tables();
    const qsizetype n = cell.size();
    const auto *bytes = reinterpret_cast<const unsigned char *>(cell.data());
    out[0] = TextKey;
    if (levels == Levels::First) {
        unsigned char *p = out + 1;
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char b = bytes[i];
            unsigned char w = t.byByte[b].primary;
            if (t.special[b]) {
                if (t.contractedDot(bytes, i))
                    continue;
                if (const auto &e = t.expansion[b]; e.count) {
                    for (int k = 0; k < e.count; ++k)
                        *p++ = e.primary[k];
                    continue;
                }
                if ((b == 'c' || b == 'C') && i + 1 < n && (bytes[i + 1] == 'h' || bytes[i + 1] == 'H')) {
                    w = t.ch[0].primary;
                    ++i;
                }
            }
            if (w)
                *p++ = w;
        }
        if (n > 0 && p == out + 1)
            *p++ = LevelSeparator; // after the empty text, see above
        return p - out;
    }

    // Room in out: primary from out + 1, secondary from out + n + 2,
    // tertiary from out + 2n + 3; packLevels moves them together.
    unsigned char *primary = out + 1;
    unsigned char *secondary = out + n + 2;
    unsigned char *tertiary = out + 2 * n + 3;
    qsizetype length = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        const Weights *w = &t.byByte[b];
        if ((b == 'c' || b == 'C') && i + 1 < n && (bytes[i + 1] == 'h' || bytes[i + 1] == 'H')) {
            w = &t.ch[(isUpper(char(b)) ? 2 : 0) + (isUpper(char(bytes[i + 1])) ? 1 : 0)];
            ++i;
        }
        if (w->primary == 0 || t.contractedDot(bytes, i))
            continue;
        primary[length] = w->primary;
        secondary[length] = w->secondary;
        tertiary[length] = w->tertiary;
        ++length;
    }
    const qsizetype size = packLevels(out, length, secondary, length, tertiary, length);
    if (n > 0 && length == 0)
        out[size] = LevelSeparator; // after the empty text, see above
    return n > 0 && length == 0 ? size + 1 : size;
}

bool hasExpansion(QByteArrayView cell)
{
    const Tables &t = tables();
    const auto *bytes = reinterpret_cast<const unsigned char *>(cell.data());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (t.expansion[bytes[i]].count || t.contractedDot(bytes, i))
            return true;
    }
    return false;
}

bool hasExpansion(QStringView cell)
{
    // A character without a windows-1250 byte becomes '?', which expands to nothing.
    return hasExpansion(QByteArrayView(cp1250::encode(cell)));
}

int compareTexts(QStringView a, QStringView b)
{
    // A collator sets itself up at its first comparison, which is no safe
    // thing for two threads to do at once (a given-up sort and a new one):
    // the set-up is done here, once, under the static's own guard. Never
    // destroyed, as the tables.
    static const QCollator &collator = *[] {
        auto *made = new QCollator(QLocale(QLocale::Czech));
        made->compare(u"a", u"b");
        return made;
    }();
    return collator.compare(a, b);
}

QByteArray sortKey(QStringView cell, Levels levels)
{
    if (cp1250::canEncode(cell)) {
        const QByteArray bytes = cp1250::encode(cell);
        QByteArray key(maxKeySize(bytes.size()), Qt::Uninitialized);
        key.truncate(writeKey(bytes, reinterpret_cast<unsigned char *>(key.data()), levels));
        return key;
    }

    // Some characters have no windows-1250 byte: those get a primary weight
    // above every other, followed by their code point in three 7-bit steps.
    const Tables &t = tables();
    QVarLengthArray<unsigned char, 256> primary;
    QVarLengthArray<unsigned char, 128> secondary;
    QVarLengthArray<unsigned char, 128> tertiary;
    const QByteArray bytes = cp1250::encode(cell); // '?' where there is no byte
    const qsizetype n = cell.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t code = cell[i].unicode();
        const bool hasByte = code == u'?' || bytes[i] != '?';
        if (!hasByte) {
            if (QChar::isHighSurrogate(code) && i + 1 < n && cell[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(char16_t(code), cell[i + 1].unicode());
                ++i;
            }
            primary.append(ForeignCharacter);
            for (int shift = 14; shift >= 0; shift -= 7)
                primary.append(static_cast<unsigned char>(MinWeight + ((code >> shift) & 0x7F)));
            secondary.append(MinWeight);
            tertiary.append(MinWeight);
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        const Weights *w = &t.byByte[b];
        if ((b == 'c' || b == 'C') && i + 1 < n && (bytes[i + 1] == 'h' || bytes[i + 1] == 'H')) {
            w = &t.ch[(isUpper(char(b)) ? 2 : 0) + (isUpper(bytes[i + 1]) ? 1 : 0)];
            ++i;
        }
        if (w->primary == 0 || t.contractedDot(reinterpret_cast<const unsigned char *>(bytes.constData()), i))
            continue;
        primary.append(w->primary);
        secondary.append(w->secondary);
        tertiary.append(w->tertiary);
    }
    QByteArray key(1 + primary.size() + 2 + secondary.size() + tertiary.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(key.data());
    out[0] = TextKey;
    std::memcpy(out + 1, primary.constData(), size_t(primary.size()));
    if (levels == Levels::First) {
        key.truncate(1 + primary.size());
        return key;
    }
    key.truncate(packLevels(out, primary.size(), secondary.constData(), secondary.size(),
                            tertiary.constData(), tertiary.size()));
    return key;
}

} // namespace gridsort
