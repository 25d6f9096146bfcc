#include "app/missingcatalogue.h"

#include "catalogue/location.h"
#include "catalogue/paths.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace missingcatalogue {
namespace {

const QString program = QStringLiteral("zorvik");

QString chooseFolder(QWidget *window, const QString &start)
{
    return QFileDialog::getExistingDirectory(
        window, QStringLiteral("Složka katalogu (se souborem Sekce.ini)"), start);
}

} // namespace

void useChosen(const QString &folder)
{
    Location::use(folder);
    QString message = Location::readOnlyMessage(program, QDir::cleanPath(folder));
    if (!Location::store(folder))
        message += QStringLiteral("%1: the chosen catalogue folder cannot be kept for the next start: the "
                                  "settings file cannot be written.\n")
                       .arg(program);
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

QString choose(QWidget *window)
{
    QString start = Paths::dataFolder();
    if (start.isEmpty())
        start = QDir::homePath();
    for (;;) {
        const QString folder = chooseFolder(window, start);
        if (folder.isEmpty())
            return QString();
        if (Location::holdsIndex(folder)) {
            useChosen(folder);
            return QDir::cleanPath(folder);
        }
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Zorvik - Databáze"),
                        QStringLiteral("Ve složce %1 není soubor Sekce.ini: není to složka katalogu.")
                            .arg(QDir::toNativeSeparators(folder)),
                        QMessageBox::Ok, window);
        box.setObjectName(QStringLiteral("notACatalogue"));
        box.exec();
        start = folder;
    }
}

QString ask(QWidget *window, const QStringList &tried)
{
    QString lead = QStringLiteral("Katalog nebyl nalezen: soubor Sekce.ini není v žádné z těchto složek:");
    QString start = QDir::homePath();
    for (;;) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Zorvik - Databáze"), lead,
                        QMessageBox::NoButton, window);
        box.setObjectName(QStringLiteral("missingCatalogue"));
        QString folders;
        for (const QString &folder : tried)
            folders += QStringLiteral("  ") + QDir::toNativeSeparators(folder) + QLatin1Char('\n');
        box.setInformativeText(folders + QStringLiteral("\nVyberte složku katalogu (tu, v níž je Sekce.ini), "
                                                        "nebo pokračujte bez katalogu."));
        QPushButton *choose = box.addButton(QString::fromUtf8(chooseCaption), QMessageBox::AcceptRole);
        QPushButton *goOn = box.addButton(QString::fromUtf8(goOnCaption), QMessageBox::RejectRole);
        box.setDefaultButton(choose);
        box.setEscapeButton(goOn);
        box.exec();
        if (box.clickedButton() != choose)
            return QString();

        const QString folder = chooseFolder(window, start);
        if (folder.isEmpty())
            continue; // the choice was cancelled: back to the message box
        if (Location::holdsIndex(folder)) {
            useChosen(folder);
            return QDir::cleanPath(folder);
        }
        start = folder;
        lead =
            QStringLiteral("Ve složce %1 není soubor Sekce.ini. Katalog nebyl nalezen ani v těchto složkách:")
                .arg(QDir::toNativeSeparators(folder));
    }
}

} // namespace missingcatalogue
