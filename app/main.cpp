#include "app/Menu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Menu window;
    window.show();
    return app.exec();
}
