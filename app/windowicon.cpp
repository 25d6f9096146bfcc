#include "app/windowicon.h"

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
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace windowicon
