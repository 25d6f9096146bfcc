/*
 * Lets the user pick a catalogue folder and opens it. ask loops between a message box and the
 * folder dialog, and choose loops on the folder dialog alone. Both pass any folder that holds the
 * index to useChosen, which builds the catalogue, stores the folder for the next start and reports
 * problems on stderr. A cancelled folder dialog sends ask back to its message box but makes choose
 * return null.
 */
#include "app/missingcatalogue.h"

#include "catalogue/location.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace missingcatalogue {
namespace {

const QString program = QStringLiteral("zorvik");

// Returns an empty string when the dialog is cancelled, and both loops below read it that way.
QString chooseFolder(QWidget *window, const QString &start)
{
    return QFileDialog::getExistingDirectory(
        window, QStringLiteral("Složka katalogu (se souborem Sekce.ini)"), start);
}

} // namespace

CatalogueRef useChosen(const QString &folder)
{
    auto catalogue = std::make_shared<const Catalogue>(Catalogue::inFolder(folder));
    // The read-only note comes first and a failed store adds its own line, so one write to stderr
    // can carry both.
    QString message = Location::readOnlyMessage(program, *catalogue);
    if (!Location::store(folder))
        message += QStringLiteral("%1: the chosen catalogue folder cannot be kept for the next start: the "
                                  "settings file cannot be written.\n")
                       .arg(program);
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    return catalogue;
}

CatalogueRef choose(QWidget *window, const Catalogue &current)
{
    // The catalogue in use, else the one kept from before (not reachable at
    // the start, perhaps back now), else the home folder.
    QString start = current.dataFolder();
    if (start.isEmpty())
        start = Location::storedFolder();
    if (start.isEmpty())
        start = QDir::homePath();
    // Each folder without the index becomes the next start, so the dialog reopens where the user
    // left off.
    for (;;) {
        const QString folder = chooseFolder(window, start);
        if (folder.isEmpty())
            return nullptr;
        if (Location::holdsIndex(folder))
            return useChosen(folder);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Zorvik - Databáze"),
                        QStringLiteral("Ve složce %1 není soubor Sekce.ini: není to složka katalogu.")
                            .arg(QDir::toNativeSeparators(folder)),
                        QMessageBox::Ok, window);
        box.setObjectName(QStringLiteral("notACatalogue"));
        box.exec();
        start = folder;
    }
}

CatalogueRef ask(QWidget *window, const QStringList &tried, const QString &kept)
{
    QString lead =
        kept.isEmpty()
            ? QStringLiteral("Katalog nebyl nalezen: soubor Sekce.ini není v žádné z těchto složek:")
            : QStringLiteral("Naposledy vybraná složka katalogu %1 teď není dostupná (soubor Sekce.ini "
                             "v ní není). Zůstává vybraná, dokud nevyberete jinou. Zkoušené složky:")
                  .arg(QDir::toNativeSeparators(kept));
    // The dialog opens in the kept folder once it is back, else in the
    // nearest folder above it that exists.
    QString start = QDir::homePath();
    // Walks up from kept until a folder exists: for a missing "/a/b/c" with "/a/b" present, the
    // dialog starts in "/a/b". At "/" or on an empty path it stops with the home folder.
    for (QString folder = kept; !folder.isEmpty() && folder != QLatin1String("/");
         folder = QFileInfo(folder).absolutePath()) {
        if (QFileInfo(folder).isDir()) {
            start = folder;
            break;
        }
    }
    for (;;) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Zorvik - Databáze"), lead,
                        QMessageBox::NoButton, window);
        box.setObjectName(QStringLiteral("missingCatalogue"));
        // The tried list is rebuilt from the same input on every round, so it stays the same under
        // whichever lead is shown.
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
        // Escape, closing the box or "Pokračovat bez katalogu" all leave clickedButton different
        // from choose, and so all go on without a catalogue.
        if (box.clickedButton() != choose)
            return nullptr;

        const QString folder = chooseFolder(window, start);
        if (folder.isEmpty())
            continue; // the choice was cancelled: back to the message box
        if (Location::holdsIndex(folder))
            return useChosen(folder);
        start = folder;
        // From now on the lead names the folder just rejected.
        lead =
            QStringLiteral("Ve složce %1 není soubor Sekce.ini. Katalog nebyl nalezen ani v těchto složkách:")
                .arg(QDir::toNativeSeparators(folder));
    }
}

} // namespace missingcatalogue
