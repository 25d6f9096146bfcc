#include "app/decodedpictures.h"

#include <QImageReader>

namespace decodedpictures {

QImage find(const QString &resource)
{
    for (int i = 0; i < entryCount; ++i) {
        const Entry &e = entries[i];
        if (resource != QLatin1StringView(e.resource))
            continue;
        QImage image(e.bits, e.width, e.height, e.bytesPerLine, QImage::Format(e.format));
        if (e.colors)
            image.setColorTable(QList<QRgb>(e.colors, e.colors + e.colorCount));
        return image;
    }
    return QImage();
}

QImage read(const QString &resource, const QByteArray &format)
{
    QImage image = find(resource);
    if (image.isNull()) {
        QImageReader reader(resource, format);
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    return image;
}

} // namespace decodedpictures
