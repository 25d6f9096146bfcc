#include "app/Menu.h"
#include "app/accessibility.h"
#include "app/commandline.h"
#include "app/missingcatalogue.h"
#include "app/qttranslation.h"
#include "work/BackgroundWork.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("zorvik"));
    QCoreApplication::setApplicationVersion(CommandLine::version());

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine::Outcome outcome = CommandLine::parse(arguments);
    std::fputs(outcome.standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(CommandLine::localized(outcome.standardError).toLocal8Bit().constData(), stderr);
    if (!outcome.openWindow)
        return outcome.exitCode;

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QLatin1String(CommandLine::desktopId));
    qttranslation::install(&app);
    Location::Result catalogue;
    Catalogue chosen;
    std::fputs(CommandLine::localized(CommandLine::openCatalogue(outcome.dataFolder, &catalogue, &chosen))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    std::fflush(stderr);
    Menu window;
    window.setCatalogue(std::make_shared<const Catalogue>(chosen));
    window.show();
    // Without a catalogue the window says so once it is open.
    if (!catalogue.found()) {
        QTimer::singleShot(
            0, &window,
            [&window, tried = catalogue.tried, kept = catalogue.storedGone() ? catalogue.stored : QString()] {
                CatalogueRef asked = missingcatalogue::ask(&window, tried, kept);
                // A screen reader hears which catalogue was chosen, or that
                // none is open.
                if (asked)
                    window.setCatalogue(asked);
                if (asked && !asked->isNone())
                    accessibility::catalogueOpened(window.controls(), asked->dataFolder());
                else
                    accessibility::tellWhetherCatalogue(window.controls());
            });
    }
    const int status = app.exec();
    // A work given up in a stuck read must not hold the program, nor run on
    // while the window and the statics it uses are destroyed.
    BackgroundWork::endProgram(status);
    return status;
}
