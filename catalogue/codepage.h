#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

// The catalogue's 8-bit code page, windows-1250. The table behind these
// functions is built once from the system's converter (ICU through Qt); the
// five bytes that windows-1250 leaves undefined decode to U+0081 ... U+0098,
// as Windows does, so that no byte is lost or refused.
namespace cp1250 {

QString decode(QByteArrayView bytes);

// Encodes text for the catalogue files. A character that windows-1250
// cannot hold becomes '?', and *ok (when given) is set to false.
QByteArray encode(QStringView text, bool *ok = nullptr);

// True when every character of text has a windows-1250 byte.
bool canEncode(QStringView text);

// The fold of the loose search, which ignores letter case and diacritics:
// each byte maps to the byte of its base letter in lower case ("Ž" and "ž"
// to "z", "Á" to "a", "Ł" to "l"); "ß" and every byte that is no letter
// map to themselves. Built once from the decoded characters: their
// lower-case form, decomposed (NFD), with the marks left out. Line ends
// and tabs map to themselves, and no other byte maps to one of them.
const std::array<unsigned char, 256> &foldTable();

// Folds size bytes from src into dst (which may be src), byte by byte
// through foldTable().
void fold(const char *src, char *dst, std::size_t size);
QByteArray fold(QByteArrayView bytes);

// The search text of a loose search as folded bytes. A character that
// windows-1250 cannot hold is decomposed (NFD) and its marks left out
// ("ñ" becomes "n"); when something is still left without a byte, *ok
// (when given) is set to false and that text can occur in no record file.
QByteArray encodeFolded(QStringView text, bool *ok = nullptr);

} // namespace cp1250
