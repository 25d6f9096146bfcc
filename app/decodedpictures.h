#pragma once

#include <QImage>
#include <QString>

// Pictures decoded when the program is built (tools/decode_pictures.cpp):
// those of the window's first frame and the window icon, so that the start
// loads no image decoder and decodes nothing. Each is the image QImageReader
// makes of the resource of the same path, in the format a pixmap holds it
// (premultiplied when it has an alpha channel), so that the pixmap made of
// it shows the same pixels and converts nothing.
namespace decodedpictures {

struct Entry
{
    const char *resource; // the resource path, ":/pictures/background.jpg"
    int width, height, bytesPerLine, format;
    const unsigned char *bits;
};

// Written at build time, in the build folder.
extern const Entry entries[];
extern const int entryCount;

// The picture of that resource path, wrapping the program's own bytes
// without a copy; a null image for a picture not decoded at build time.
QImage find(const QString &resource);

// The picture of that resource path: the one decoded at build time, or else
// the resource decoded now as format (format detection off: left to detect
// it, Qt loads every image plugin to ask it).
QImage read(const QString &resource, const QByteArray &format);

} // namespace decodedpictures
