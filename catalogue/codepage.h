#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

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

} // namespace cp1250
