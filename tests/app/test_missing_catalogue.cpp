// Without a catalogue the window opens as always and a message box over it
// says so: it names the folders tried and offers to choose a catalogue
// folder, or to go on without one. A folder chosen is kept in the user's
// settings for the next start, and Ctrl+O chooses another at any time.
// Driven as a person would: clicks on the message box's buttons, a path
// typed into the folder dialog, keys in the window.
#include "app/Menu.h"
#include "app/commandline.h"
#include "app/missingcatalogue.h"
#include "catalogue/location.h"
#include "work/BackgroundWork.h"
#include "controls/Grid.h"
#include "support/guisupport.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using TestCatalogue = testsupport::Catalogue;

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

// Types folder as the folder dialog's folder name and accepts it, as a
// person does in the dialog that has the focus.
void typeFolder(const QString &folder)
{
    QWidget *box = QApplication::focusWidget(); // the folder's name
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, folder);
    QTest::keyClick(box, Qt::Key_Return);
}

// Closes every dialog still open after 30 s, so that a step that finds no
// dialog does not leave the test waiting for ever.
void closeDialogsLater(QTimer &guard)
{
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        while (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    guard.start(30000);
}

} // namespace

class TestMissingCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void messageBox_data();
    void messageBox();
    void storedFolderGone();
    void workKeepsItsCatalogue();
    void anotherCatalogue_data();
    void anotherCatalogue();

private:
    // The user's settings of this test, never the real ~/.config.
    QTemporaryDir m_config;
};

void TestMissingCatalogue::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    QCOMPARE(Location::settingsFile(), m_config.filePath("zorvik/zorvik.conf"));
}

void TestMissingCatalogue::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    Location::forgetStored();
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
    TestCatalogue catalogue("sections");
    QTemporaryDir home;
    QDir(home.path()).mkpath("empty");
    qputenv("XDG_DATA_HOME", home.filePath("share").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", home.filePath("system").toLocal8Bit());
    qunsetenv(Location::environmentVariable);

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
                typeFolder(folder);
                if (boxes < actions.size())
                    next();
            });
        });
    };
    next();
    QTimer guard;
    closeDialogsLater(guard);
    const CatalogueRef used = missingcatalogue::ask(&menu, result.tried);
    if (used)
        menu.setCatalogue(used);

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
    QCOMPARE(used ? used->dataFolder() : QString(), chosen ? catalogue.path("Data") : QString());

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

    // The folder chosen is kept; at the next start it is the catalogue,
    // before the folders looked up; without a choice nothing is kept.
    QCOMPARE(Location::storedFolder(), chosen ? catalogue.path("Data") : QString());
    Location::Result nextStart;
    CommandLine::openCatalogue(QString(), &nextStart);
    QCOMPARE(nextStart.folder, chosen ? catalogue.path("Data") : QString());
}

void TestMissingCatalogue::storedFolderGone()
{
    // A kept folder that holds no Sekce.ini at a start (a share not mounted
    // yet) is named and stays kept; it is the only place tried, so the
    // window asks, though the sample lies in a system data folder. The box
    // says the kept folder is not reachable now and the folder dialog opens
    // in it; going on without a catalogue keeps it, and once the folder is
    // back the next start takes it.
    QTemporaryDir home;
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, home.filePath("system/zorvik/Data")));
    qputenv("XDG_DATA_HOME", home.filePath("share").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", home.filePath("system").toLocal8Bit());
    qunsetenv(Location::environmentVariable);
    const QString gone = home.filePath("gone");
    QVERIFY(QDir(home.path()).mkpath("gone"));
    QVERIFY(Location::store(gone));

    Location::Result result;
    const QString message = CommandLine::openCatalogue(QString(), &result);
    QCOMPARE(message,
             "zorvik: " + gone +
                 " (the catalogue folder chosen last in the window) is not reachable now: it holds no "
                 "Sekce.ini, so it is not a catalogue folder. It stays kept until another catalogue "
                 "folder is chosen.\n");
    QVERIFY(!result.found());
    QVERIFY(result.storedGone());
    QCOMPARE(result.tried, QStringList{gone});
    QCOMPARE(Location::storedFolder(), gone);

    Menu menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QString lead, dialogFolder;
    whenOpen<QMessageBox>([&](QMessageBox *box) {
        lead = box->text();
        clickButton(box, missingcatalogue::chooseCaption);
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            dialogFolder = dialog->directory().absolutePath();
            QTest::keyClick(dialog, Qt::Key_Escape);
            whenOpen<QMessageBox>(
                [&](QMessageBox *again) { clickButton(again, missingcatalogue::goOnCaption); });
        });
    });
    QTimer guard;
    closeDialogsLater(guard);
    QVERIFY(!missingcatalogue::ask(&menu, result.tried, result.stored));
    QCOMPARE(lead, "Naposledy vybraná složka katalogu " + gone +
                       " teď není dostupná (soubor Sekce.ini v ní není). Zůstává vybraná, dokud nevyberete "
                       "jinou. Zkoušené složky:");
    QCOMPARE(dialogFolder, gone);
    QCOMPARE(Location::storedFolder(), gone);

    // A start while it is still away tries it alone again; once it is
    // back, it is the catalogue.
    CommandLine::openCatalogue(QString(), &result);
    QCOMPARE(result.tried, QStringList{gone});
    QVERIFY(testsupport::copyTree(ZORVIK_SAMPLE_DATA, gone));
    CommandLine::openCatalogue(QString(), &result);
    QCOMPARE(result.folder, gone);
}

// A work keeps the catalogue it was handed: an opening given up in a stuck
// read while another catalogue is chosen reads, once it goes on, the
// folder it started in, and stores its count there; the window's next
// opening reads the new one.
void TestMissingCatalogue::workKeepsItsCatalogue()
{
    QTemporaryDir other;
    QVERIFY(testsupport::copyTree(QStringLiteral(ZORVIK_FIXTURES) + "/search_magazine/Data",
                                  other.filePath("Data")));
    const QByteArray otherIndex = [&] {
        QFile f(other.filePath("Data/Sekce.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    testsupport::GuiWindow w("sections");
    MenuControls &c = w.c();
    w.click(c.lblCasopis);
    std::atomic<bool> held{false}, release{false}, returned{false};
    BackgroundWork::setWorkerHook([&](const std::atomic<bool> &) {
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    w.moveTo(c.lbl[1]);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, w.centreOf(c.lbl[1]));
    QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 10000));
    BackgroundWork::setWorkerHook({});
    // Escape: the stuck work is given up once its time is over.
    QTest::keyClick(w.window(), Qt::Key_Escape);
    QVERIFY(testsupport::settle());
    QVERIFY(!c.Seznam->isVisible());

    // Another catalogue, chosen while the given-up work still waits.
    whenOpen<QFileDialog>([&](QFileDialog *) { typeFolder(other.filePath("Data")); });
    QTimer guard;
    closeDialogsLater(guard);
    w.key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(w.menu().catalogue()->dataFolder(), other.filePath("Data"));

    // The given-up work goes on: it was called off, so it stores nothing,
    // in either catalogue, and its rows are dropped.
    const QByteArray ownIndex = w.catalogue().read("Data/Sekce.ini");
    release = true;
    QTest::qWait(200);
    QCOMPARE(w.catalogue().read("Data/Sekce.ini"), ownIndex);
    QFile index(other.filePath("Data/Sekce.ini"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    QCOMPARE(index.readAll(), otherIndex);
    QVERIFY(!c.Seznam->isVisible());

    // The window's next opening reads the new catalogue.
    w.click(c.lblCasopis);
    QCOMPARE(c.lbl[2]->text(), QString(" speciál"));
    w.click(c.lbl[1]);
    QVERIFY(c.Seznam->isVisible());
    QVERIFY(c.lblCesta->text().startsWith("Časopis > "));
}

void TestMissingCatalogue::anotherCatalogue_data()
{
    // What the person types into each folder dialog that Ctrl+O opens:
    // "catalogue" (another catalogue), "empty" (a folder without Sekce.ini,
    // which a message box names before the dialog comes back) or "cancel".
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("changed");
    QTest::newRow("another catalogue") << QStringList{"catalogue"} << true;
    QTest::newRow("cancelled") << QStringList{"cancel"} << false;
    QTest::newRow("not a catalogue, then one") << QStringList{"empty", "catalogue"} << true;
    QTest::newRow("not a catalogue, then cancelled") << QStringList{"empty", "cancel"} << false;
}

void TestMissingCatalogue::anotherCatalogue()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, changed);
    QTemporaryDir other;
    QVERIFY(testsupport::copyTree(QStringLiteral(ZORVIK_FIXTURES) + "/search_magazine/Data",
                                  other.filePath("Data")));
    QVERIFY(QDir(other.path()).mkpath("empty"));

    testsupport::GuiWindow w("sections");
    MenuControls &c = w.c();
    w.click(c.lblCasopis);
    w.click(c.lbl[1]);
    QVERIFY(c.Seznam->isVisible());
    QCOMPARE(c.lbl[2]->text(), QString(" Rozhovory"));

    QStringList notes; // the texts of the message boxes shown
    int dialogs = 0;
    std::function<void()> next = [&] {
        whenOpen<QFileDialog>([&](QFileDialog *dialog) {
            const QString action = actions.value(dialogs++);
            if (action == "cancel") {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            typeFolder(action == "catalogue" ? other.filePath("Data") : other.filePath("empty"));
            if (action == "empty") {
                whenOpen<QMessageBox>([&](QMessageBox *note) {
                    notes << note->text();
                    QTest::keyClick(note, Qt::Key_Return);
                    next();
                });
            }
        });
    };
    next();
    QTimer guard;
    closeDialogsLater(guard);
    w.key(Qt::Key_O, Qt::ControlModifier);

    QCOMPARE(dialogs, actions.size());
    QCOMPARE(notes.size(), int(actions.count("empty")));
    for (const QString &note : notes)
        QCOMPARE(note,
                 "Ve složce " + other.filePath("empty") + " není soubor Sekce.ini: není to složka katalogu.");
    if (!changed) {
        // Nothing changed: the table and the menu stay.
        QVERIFY(c.Seznam->isVisible());
        QCOMPARE(c.lbl[2]->text(), QString(" Rozhovory"));
        QCOMPARE(Location::storedFolder(), QString());
        return;
    }
    // The new catalogue's start screen: the tabs alone, as at the start.
    QVERIFY(!c.Seznam->isVisible());
    QVERIFY(!c.lblCesta->isVisible());
    for (int i = 1; i <= 14; ++i)
        QVERIFY(!c.lbl[i]->isVisible());
    QVERIFY(c.lblCasopis->isVisible());
    QCOMPARE(w.menu().state().browse.Zdroj, QString());
    // Its menu, and kept for the next start.
    w.click(c.lblCasopis);
    QCOMPARE(c.lbl[2]->text(), QString(" speciál"));
    QCOMPARE(Location::storedFolder(), other.filePath("Data"));
}

QTEST_MAIN(TestMissingCatalogue)
#include "test_missing_catalogue.moc"
