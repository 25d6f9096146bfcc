#include "app/missingcatalogue.h"

#include "catalogue/location.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace missingcatalogue {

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

        const QString folder = QFileDialog::getExistingDirectory(
            window, QStringLiteral("Složka katalogu (se souborem Sekce.ini)"), start);
        if (folder.isEmpty())
            continue; // the choice was cancelled: back to the message box
        if (Location::holdsIndex(folder)) {
            Location::use(folder);
            return QDir::cleanPath(folder);
        }
        start = folder;
        lead =
            QStringLiteral("Ve složce %1 není soubor Sekce.ini. Katalog nebyl nalezen ani v těchto složkách:")
                .arg(QDir::toNativeSeparators(folder));
    }
}

} // namespace missingcatalogue
