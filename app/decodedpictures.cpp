/*
 * Looks up pictures decoded at build time by their resource path, falling back to QImageReader
 * with a fixed format.
 */
#include "app/decodedpictures.h"

#include <QImageReader>

namespace decodedpictures {

QImage find(const QString &resource)
{
    // A linear search of the build-time table; the first entry with an equal path wins.
    for (int i = 0; i < entryCount; ++i) {
        const Entry &e = entries[i];
        if (resource != QLatin1StringView(e.resource))
            continue;
        // Wraps the table's bytes without copying, with the format stored as an int and cast back.
        return QImage(e.bits, e.width, e.height, e.bytesPerLine, QImage::Format(e.format));
    }
    return QImage();
}

QImage read(const QString &resource, const QByteArray &format)
{
    QImage image = find(resource);
    if (image.isNull()) {
        QImageReader reader(resource, format);
        // Detection is off, so only the given format's plugin is loaded.
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    return image;
}

} // namespace decodedpictures
