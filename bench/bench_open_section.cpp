// Times the opening of a large section through the real window: a click on
// the magazine tab, then a click on the section's menu entry, on Qt's
// offscreen platform. The section is written into a temporary catalogue
// first (not timed).
//
//   bench_open_section [records [runs [folder]]]
//
// records: lines of the section (default 1000000); runs: openings timed
// (default 3); folder: where to write the catalogue and keep it afterwards,
// e.g. to time other tools on the same record file. A record file already
// in that folder is used as it is.
#include "bench_support.h"
#include "controls/GridModel.h"
#include "controls/Grid.h"
#include "app/Menu.h"
#include "controls/ProgressBar.h"
#include "catalogue/Module2.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

// A record file of count lines in windows-1250: titles in random order
// with Czech letters, an issue number and a page.
bool writeSection(const QString &path, qint64 count)
{
    static const char *const words[] = {"Doom",
                                        "Quake",
                                        "\xC8"
                                        "ernob\xFDl",
                                        "Mafia",
                                        "Hitman",
                                        "Kl\xED"
                                        "\xE8",
                                        "\x8A"
                                        "achy",
                                        "Zakl\xED"
                                        "na\xE8",
                                        "Civilizace",
                                        "Operace",
                                        "\xDA"
                                        "to\xE8",
                                        "Hra",
                                        "Dobyvatel",
                                        "Vlak"};
    constexpr int wordCount = int(std::size(words));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QRandomGenerator rng(20240601);
    QByteArray block;
    block.reserve(1 << 20);
    for (qint64 i = 0; i < count; ++i) {
        // Some titles are numbers, which sort before the texts.
        if (rng.bounded(50) == 0) {
            block += QByteArray::number(rng.bounded(100000));
        } else {
            block += words[rng.bounded(wordCount)];
            block += ' ';
            block += words[rng.bounded(wordCount)];
            block += ' ';
            block += QByteArray::number(rng.bounded(1000000));
        }
        block += '\t';
        block += QByteArray::number(1 + rng.bounded(200));
        block += '\t';
        block += QByteArray::number(1 + rng.bounded(150));
        block += "\r\n";
        if (block.size() > (1 << 20) - 256) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    return file.error() == QFile::NoError;
}

bool writeIndex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("[Casopis]\r\n"
               "Pocet sekci=1\r\n"
               "Sekce1=Velk\xE1 sekce\r\n"
               "Cesta1=\\Data\\Casopis\\velka.txt\r\n"
               "Sloupcu1=3\r\n"
               "Sloupec1_0=N\xE1zev hry:\r\n"
               "Sloupec1_1=\xC8\xEDslo ZK:\r\n"
               "Sloupec1_2=Strana:\r\n");
    return true;
}

void clickInto(QWidget *window, QWidget *control)
{
    const QPoint pos = control->mapTo(window, control->rect().center());
    QTest::mouseMove(window->windowHandle(), pos);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 records = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 3;

    QTemporaryDir temp;
    const QString folder = argc > 3 ? QDir(QString::fromLocal8Bit(argv[3])).absolutePath() : temp.path();
    QDir().mkpath(folder + "/Data/Casopis");
    const QString recordFile = folder + "/Data/Casopis/velka.txt";
    QElapsedTimer timer;
    timer.start();
    const bool reuse = argc > 3 && QFileInfo(recordFile).size() > 0;
    if (!writeIndex(folder + "/Data/Sekce.ini") || (!reuse && !writeSection(recordFile, records))) {
        std::fprintf(stderr, "cannot write the catalogue in %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("catalogue: %.1f MB, %s in %lld ms (%s)\n", QFileInfo(recordFile).size() / 1e6,
                reuse ? "found" : "written", timer.elapsed(), qPrintable(recordFile));
    const Catalogue catalogue(folder);
    Menu window;
    window.setCatalogue(std::make_shared<const Catalogue>(catalogue));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    MenuControls &c = window.controls();
    QTest::mouseMove(window.windowHandle(), QPoint(5, 5));
    clickInto(&window, c.lblCasopis);

    // Wall time, and the process's processor time, which a machine busy
    // with other work inflates less.
    std::vector<qint64> opening, painted, cpu;
    for (int run = 0; run < runs; ++run) {
        const std::clock_t cpuStart = std::clock();
        timer.restart();
        clickInto(&window, c.lbl[1]); // starts the opening beside the window's thread
        waitForTheWindow();
        const qint64 opened = timer.elapsed();
        const qint64 cpuMs = qint64(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
        // What follows: every row reaches the view and it paints.
        waitForTheWindow([&] { return c.Seznam->gridModel()->pendingRows() == 0; });
        window.grab();
        const qint64 shown = timer.elapsed();
        opening.push_back(opened);
        cpu.push_back(cpuMs);
        painted.push_back(shown);
        std::printf(
            "run %d: opening %lld ms (processor %lld ms), shown and painted %lld ms; rows %d, count \"%s\", "
            "stored \"%s\", height %d, first \"%s\", last \"%s\"\n",
            run + 1, opened, cpuMs, shown, c.Seznam->Rows() - 1, qPrintable(c.lblPolozek->text()),
            qPrintable(Module2::CtiHodnotu("Casopis", "Polozek1", "", 5000, catalogue.indexPath())),
            c.Seznam->Height(), qPrintable(c.Seznam->TextMatrix(1, 0)),
            qPrintable(c.Seznam->TextMatrix(c.Seznam->Rows() - 1, 0)));
        std::fflush(stdout);
    }
    std::sort(opening.begin(), opening.end());
    std::sort(painted.begin(), painted.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("opening: min %lld ms, median %lld ms (processor: min %lld ms, median %lld ms); "
                "shown and painted: min %lld ms, median %lld ms\n",
                opening.front(), opening[opening.size() / 2], cpu.front(), cpu[cpu.size() / 2],
                painted.front(), painted[painted.size() / 2]);
    return 0;
}
