#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text encoding of an index file, as its first bytes declare it: a
// UTF-16 little or big endian byte order mark, a UTF-8 byte order mark, or
// none for the 8-bit code page windows-1250.
//
// The profile syntax works on 8-bit bytes. A UTF-8 file is worked on as its
// own bytes after the mark. A UTF-16 file is turned into the same 8-bit form
// code unit by code unit (a lone surrogate gets a three-byte sequence of its
// own, so that no unit is lost) and back again when it is saved; an odd last
// byte is kept as it was, at the end.
namespace IndexForm {

enum class Encoding { Cp1250, Utf8, Utf16LE, Utf16BE };

struct Text
{
    Encoding encoding = Encoding::Cp1250;
    QByteArray body;   // the 8-bit form the profile syntax reads
    QByteArray oddEnd; // a UTF-16 file's odd last byte
};

// The file's bytes as text in the encoding they declare.
Text fromFile(QByteArrayView file);

// The bytes of a file in text.encoding, with its byte order mark, holding body.
QByteArray toFile(const Text &text, QByteArrayView body);

// A name or value in the 8-bit form of the encoding, and back. In
// windows-1250 a character it cannot hold becomes '?'.
QByteArray encode(Encoding encoding, QStringView text);
QString decode(Encoding encoding, QByteArrayView bytes);

} // namespace IndexForm
