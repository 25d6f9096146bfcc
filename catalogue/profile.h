#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The profile file syntax, on the raw bytes of the file.
//
// Decisions for what the layout leaves open, chosen to read a profile file
// made on Windows the way Windows reads it:
// - Lines end with CR LF, a lone LF or a lone CR; a file of LF-only lines
//   reads like one of CR LF lines. A UTF-8 byte order mark at the start is
//   skipped.
// - Blanks (spaces and tabs) around section names, key names and values are
//   not part of them. Names compare without regard to letter case.
// - "[name]" opens a section; a line "[name" without its "]" opens a section
//   called name as well. Lines before the first section belong to none and
//   are never found.
// - A line whose first non-blank character is ';' is a comment. A line
//   without '=' holds no key.
// - Of several sections with one name, only the first is searched; of
//   several keys with one name in it, the first wins.
// - A value enclosed in a matching pair of double or single quotes is given
//   without them, as Windows gives it.
// - A value ends at a NUL byte.
namespace Profile {

// How non-ASCII names are compared without regard to letter case: as
// windows-1250 bytes, or as UTF-8 (the text of a file in a Unicode encoding,
// its byte order mark taken off: a UTF-8 mark at its start is text there,
// not skipped).
enum class Names { Cp1250, Utf8 };

// The raw value of key in section, or nothing when either is missing.
std::optional<QByteArray> read(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                               Names names = Names::Cp1250);

// Whether the file has a section of that name.
bool hasSection(QByteArrayView file, QByteArrayView section, Names names = Names::Cp1250);

// The file's bytes after storing value under key in section: an existing
// key's value replaced in its own line, a missing key added after the last
// non-blank line of its section, a missing section added at the end. Every
// other byte stays as it was.
QByteArray write(QByteArrayView file, QByteArrayView section, QByteArrayView key, QByteArrayView value,
                 Names names = Names::Cp1250);

} // namespace Profile
