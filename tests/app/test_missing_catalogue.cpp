// Without a catalogue the window opens as always and a message box over it
// says so: it names the folders tried and offers to choose a catalogue
// folder, or to go on without one. Driven as a person would: clicks on the
// message box's buttons, a path typed into the folder dialog.
#include "app/Menu.h"
#include "app/commandline.h"
#include "app/missingcatalogue.h"
#include "catalogue/location.h"
#include "catalogue/paths.h"
#include "controls/Grid.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using testsupport::Catalogue;

namespace {

// Runs step once a modal dialog of type T is open and has the keyboard
// focus (the message box and the folder dialog run their own event loops,
// so the person acts from a timer).
template <class T> void whenOpen(std::function<void(T *)> step)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        QWidget *focus = QApplication::focusWidget();
        if (!dialog || !dialog->isVisible() || !focus || !dialog->isAncestorOf(focus))
            return;
        timer->stop();
        timer->deleteLater();
        step(dialog);
    });
    timer->start();
}

void clickButton(QMessageBox *box, const char *caption)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == QString::fromUtf8(caption)) {
            const QPoint pos = button->mapTo(box, button->rect().center());
            QTest::mouseMove(box->windowHandle(), pos);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, pos);
            return;
        }
    }
    QFAIL(caption);
}

} // namespace

class TestMissingCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void messageBox_data();
    void messageBox();
};

void TestMissingCatalogue::cleanup()
{
    Paths::clearApplicationFolder();
    Paths::clearDataFolder();
    Location::setReadOnly(false);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}

void TestMissingCatalogue::messageBox_data()
{
    // What the person does in each message box shown, in order: "choose
    // FOLDER" (catalogue: the fixture's catalogue, empty: an empty folder),
    // or "go on".
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("chosen"); // a catalogue is in use at the end
    QTest::newRow("choose a catalogue") << QStringList{"choose catalogue"} << true;
    QTest::newRow("go on without") << QStringList{"go on"} << false;
    QTest::newRow("not a catalogue, then one") << QStringList{"choose empty", "choose catalogue"} << true;
    QTest::newRow("not a catalogue, then go on") << QStringList{"choose empty", "go on"} << false;
}

void TestMissingCatalogue::messageBox()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, chosen);
    Catalogue catalogue("sections");
    QTemporaryDir home;
    QDir(home.path()).mkpath("empty");
    qputenv("XDG_DATA_HOME", home.filePath("share").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", home.filePath("system").toLocal8Bit());
    qunsetenv(Location::environmentVariable);
    Paths::clearApplicationFolder();

    Location::Result result;
    const QString message = CommandLine::openCatalogue(QString(), &result);
    QVERIFY(!result.found());
    QVERIFY(message.startsWith("zorvik: no catalogue found"));
    const QStringList tried{QCoreApplication::applicationDirPath() + "/Data",
                            home.filePath("share/zorvik/Data"), home.filePath("system/zorvik/Data")};
    QCOMPARE(result.tried, tried);

    Menu menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseMove(menu.windowHandle(), QPoint(560, 480));

    // The person's steps, each taken when its dialog is open.
    QStringList leads, details;
    int boxes = 0;
    std::function<void()> next = [&] {
        whenOpen<QMessageBox>([&](QMessageBox *box) {
            leads << box->text();
            details << box->informativeText();
            const QString action = actions.value(boxes++);
            if (action == "go on") {
                clickButton(box, missingcatalogue::goOnCaption);
                return;
            }
            clickButton(box, missingcatalogue::chooseCaption);
            const QString folder =
                action == "choose catalogue" ? catalogue.path("Data") : home.filePath("empty");
            whenOpen<QFileDialog>([&, folder](QFileDialog *dialog) {
                Q_UNUSED(dialog);
                QWidget *box = QApplication::focusWidget(); // the folder's name
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, folder);
                QTest::keyClick(box, Qt::Key_Return);
                if (boxes < actions.size())
                    next();
            });
        });
    };
    next();
    // A step that finds no dialog must not leave the test waiting for ever.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        while (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    guard.start(30000);
    const QString used = missingcatalogue::ask(&menu, result.tried);

    QCOMPARE(boxes, actions.size());
    for (int i = 0; i < boxes; ++i) {
        // Each box names every folder tried, and says how to go on.
        for (const QString &folder : tried)
            QVERIFY2(details[i].contains("  " + folder + "\n"), qPrintable(details[i]));
        QVERIFY(details[i].contains("Vyberte složku katalogu"));
        if (i > 0 && actions[i - 1] == "choose empty")
            QCOMPARE(leads[i], "Ve složce " + home.filePath("empty") +
                                   " není soubor Sekce.ini. Katalog nebyl nalezen ani v těchto složkách:");
        else
            QCOMPARE(leads[i],
                     QString("Katalog nebyl nalezen: soubor Sekce.ini není v žádné z těchto složek:"));
    }
    QCOMPARE(used, chosen ? catalogue.path("Data") : QString());

    // The tab now fills the menu from the chosen catalogue, or from none.
    MenuControls &c = menu.controls();
    QWidget *tab = menu.findChild<QWidget *>("lblCasopis");
    const QPoint pos = tab->mapTo(&menu, tab->rect().center());
    QTest::mouseMove(menu.windowHandle(), pos);
    QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, pos);
    testsupport::settle();
    if (chosen) {
        QVERIFY(c.lbl[1]->isVisible());
        QCOMPARE(c.lbl[1]->text(), QString(" Recenze"));
        const QPoint entry = c.lbl[1]->mapTo(&menu, c.lbl[1]->rect().center());
        QTest::mouseMove(menu.windowHandle(), entry);
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, entry);
        testsupport::settle();
        QCOMPARE(c.Seznam->Rows(), 7);
    } else {
        QVERIFY(!c.lbl[1]->isVisible() || c.lbl[1]->text().trimmed().isEmpty());
    }
}

QTEST_MAIN(TestMissingCatalogue)
#include "test_missing_catalogue.moc"
