#include "app/Menu.h"

#include <QGuiApplication>
#include <QScreen>

Menu::Menu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Menu"));
    setWindowTitle(QStringLiteral("Zorvik - Databáze"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(575, 498);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
