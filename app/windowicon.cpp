#include "app/windowicon.h"

#include <QImageReader>
#include <QPixmap>

// The icons are compiled into the window's static library; a program linking
// it finds them only when they are registered by hand.
static void registerIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace windowicon {

QIcon icon()
{
    registerIcons();
    QIcon icon;
    // Read as PNG with format detection off: QIcon::addFile asks the reader
    // for the file's format, and to answer Qt loads every image plugin.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1.png").arg(size), QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace windowicon
