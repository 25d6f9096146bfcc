#include "app/windowicon.h"

#include "app/decodedpictures.h"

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
    // Added as pixmaps of the pictures decoded when the program was built:
    // QIcon::addFile would ask a reader for each file's format, and to answer
    // Qt loads every image plugin.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral(":/icons/%1x%1.png").arg(size);
        icon.addPixmap(QPixmap::fromImage(decodedpictures::read(path, QByteArrayLiteral("png"))));
    }
    return icon;
}

} // namespace windowicon
