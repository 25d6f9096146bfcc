// Time from the start of the process to the window's first paint, on Qt's
// offscreen platform: the program shows the window and leaves as soon as
// its first frame has been painted.
//
//   bench_first_paint FOLDER   the window, over the catalogue in FOLDER
//   bench_first_paint --bare   the peer: a bare window holding one label in
//                              the window's caption font
//
// Timed as a whole process with hyperfine; the milliseconds from main() to
// the end of the first paint go to standard error.
#include "app/Menu.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Leaves the event loop once the watched window has painted: the paint of
// the window and its children runs in one go, so a call queued at the
// window's paint event runs after the whole frame.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer timer;
    timer.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_first_paint FOLDER | --bare\n");
        return 2;
    }

    std::unique_ptr<QWidget> window;
    if (std::strcmp(argv[1], "--bare") == 0) {
        auto *label = new QLabel(QStringLiteral("Zorvik - Databáze"));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(11);
        font.setBold(true);
        label->setFont(font);
        label->resize(575, 498);
        window.reset(label);
    } else {
        auto menu = std::make_unique<Menu>();
        menu->setCatalogue(
            std::make_shared<const Catalogue>(QDir(QString::fromLocal8Bit(argv[1])).absolutePath()));
        window = std::move(menu);
    }
    FirstPaint watch;
    window->installEventFilter(&watch);
    window->show();
    app.exec();
    std::fprintf(stderr, "first paint %lld ms\n", timer.elapsed());
    std::fflush(stderr);
    std::_Exit(0);
}
