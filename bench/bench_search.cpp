// Runs one search or one listing through the real window, on Qt's offscreen
// platform, as a person starts it: the pointer over the logo, a click on the
// search button, a click on the medium's option button, the text typed into
// the box and Enter. Prints what the window then shows and exits.
//
//   bench_search [--loose] [--offer] FOLDER MEDIUM TEXT [THEN]
//
// FOLDER: the application folder, holding Data/Sekce.ini (for example one
// written by bench/make_catalogue.py); MEDIUM: casopis, cd or dvd, or all
// (the check box "všechna média" is clicked, every medium at once); TEXT: the
// search text, "*" for the full listing; THEN: a second search text typed
// over the first and entered after it, whose table is then reported (what
// the process keeps after a large table was replaced by a small one);
// --loose: the check box "přibližně" is clicked first, for the loose search;
// --offer: after a miss, the way forward below "Nenalezeno!" is waited for
// too, and the time from the miss shown to it painted goes to standard
// error ("offer N ms").
//
// Timed with hyperfine, the process's whole run counts: start-up, reading
// the catalogue, showing the table. The times inside the Enter and up to the
// painted table go to standard error. The program leaves without tearing
// the window down, which for ten million rows would only add to the time.
// The process's resident memory at the end goes to standard error too.
#include "work/BackgroundWork.h"
#include "controls/Grid.h"
#include "bench_support.h"
#include "controls/GridModel.h"
#include "app/Menu.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void moveInto(QWidget *window, const QPoint &pos)
{
    QTest::mouseMove(window->windowHandle(), pos);
}

void clickInto(QWidget *window, const QPoint &pos)
{
    QTest::mouseMove(window->windowHandle(), pos);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos);
}

QPoint centreOf(QWidget *window, QWidget *control)
{
    return control->mapTo(window, control->rect().center());
}

// The process's resident memory in MiB, from /proc.
qint64 residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The arguments after --loose and --offer, if they are given.
    bool loose = false;
    bool offer = false;
    int args = argc;
    char **arg = argv;
    for (bool more = true; more && args > 1;) {
        const QByteArray option(arg[1]);
        more = option == "--loose" || option == "--offer";
        if (more) {
            (option == "--loose" ? loose : offer) = true;
            --args;
            ++arg;
        }
    }
    if (args != 4 && args != 5) {
        std::fprintf(stderr,
                     "usage: bench_search [--loose] [--offer] FOLDER casopis|cd|dvd|all TEXT [THEN]\n");
        return 2;
    }

    const QByteArray medium = QByteArray(arg[2]).toLower();
    const QString text = QString::fromLocal8Bit(arg[3]);

    Menu window;
    window.setCatalogue(
        std::make_shared<const Catalogue>(QDir(QString::fromLocal8Bit(arg[1])).absolutePath()));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    MenuControls &c = window.controls();
    moveInto(&window, QPoint(5, 5));

    // The search screen, the medium and the text.
    moveInto(&window, centreOf(&window, c.imgZK));
    clickInto(&window, centreOf(&window, c.imgHledat));
    QRadioButton *option = medium == "cd" ? c.optCD : medium == "dvd" ? c.optDVD : c.optCasopis;
    clickInto(&window, option->mapTo(&window, QPoint(6, option->height() / 2)));
    if (loose)
        clickInto(&window, c.chkPriblizne->mapTo(&window, QPoint(6, c.chkPriblizne->height() / 2)));
    const bool allMedia = medium == "all";
    if (allMedia)
        clickInto(&window, c.chkVsechnaMedia->mapTo(&window, QPoint(6, c.chkVsechnaMedia->height() / 2)));
    QWidget *box = QApplication::focusWidget();
    if (box != c.txtHledat || !option->isChecked() || c.chkPriblizne->isChecked() != loose ||
        c.chkVsechnaMedia->isChecked() != allMedia) {
        std::fprintf(stderr, "the search box did not get the focus\n");
        return 1;
    }
    QTest::keyClicks(box, text);
    if (c.txtHledat->text() != text) {
        std::fprintf(stderr, "the text did not reach the box: %s\n", qPrintable(c.txtHledat->text()));
        return 1;
    }

    if (args == 5) {
        QTest::keyClick(box, Qt::Key_Return);
        waitForTheWindow([&] { return c.Hledat->gridModel()->pendingRows() == 0; });
        window.grab();
        c.txtHledat->selectAll();
        QTest::keyClicks(box, QString::fromLocal8Bit(arg[4]));
    }

    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    QTest::keyClick(box, Qt::Key_Return); // starts the search beside the window's thread
    // The search is done and shown (a miss shows before its way forward is
    // worked out) ...
    runEventsUntil([&] { return BackgroundWork::idle() || c.lblNenalezeno->isVisible(); });
    const qint64 searched = timer.elapsed();
    const qint64 cpuMs = qint64(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    waitForTheWindow(
        [&] { return c.Hledat->gridModel()->pendingRows() == 0; }); // ... every row in the view ...
    window.grab();                                                  // ... and it paints
    const qint64 shown = timer.elapsed();

    qint64 offerMs = -1;
    if (offer) {
        waitForTheWindow();
        window.grab();
        offerMs = timer.elapsed() - shown;
    }

    const bool table = c.Hledat->isVisible();
    std::printf("%s %s\n", qPrintable(c.lblPolozek->text()),
                table ? qPrintable(c.lblPolozeks->text()) : "Nenalezeno!");
    std::fprintf(stderr,
                 "enter %lld ms (processor %lld ms), shown and painted %lld ms; rows %d, first \"%s\"; "
                 "resident %lld MiB\n",
                 searched, cpuMs, shown, c.Hledat->Rows() - 1, qPrintable(c.Hledat->TextMatrix(1, 0)),
                 residentMiB());
    if (offer) {
        int links = 0;
        for (size_t i = 1; i < c.lblNabidka.size(); ++i)
            links += c.lblNabidka[i]->isVisible() && c.lblNabidka[i]->focusPolicy() != Qt::NoFocus;
        std::fprintf(stderr, "offer %lld ms; links %d\n", offerMs, links);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}
