// The window during a long opening or listing, driven through the real
// window on the catalogue tests/fixtures/sections with one large section:
// what the bar shows before the table, input given meanwhile, Escape and a
// close request meanwhile, and a double click on a menu entry.
#include "controls/showstate.h"
#include "work/BackgroundWork.h"
#include "search/searchwindow.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <thread>

using searchtest::Disc;
using searchtest::SearchWindow;

namespace {

// Enough for the sort to run beside the window's thread.
constexpr int Records = 70000;

// The large section: Records lines, titles in descending order.
QByteArray largeSection()
{
    QByteArray bytes;
    for (int i = Records; i > 0; --i)
        bytes += "Hra " + QByteArray::number(i).rightJustified(6, '0') + "\t1/99\t" +
                 QByteArray::number(i % 100) + "\r\n";
    return bytes;
}

// Notes the value the bar has each time it paints.
class BarWatch : public QObject
{
public:
    explicit BarWatch(ProgressBar *bar) : m_bar(bar) { bar->installEventFilter(this); }
    int painted = -1;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = m_bar->Value();
        return false;
    }

private:
    ProgressBar *m_bar;
};

// Notes the bar's last painted value each time the table is shown.
class ShowWatch : public QObject
{
public:
    ShowWatch(QWidget *table, BarWatch &bar) : m_bar(bar) { table->installEventFilter(this); }
    int paintedAtShow = -2;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            paintedAtShow = m_bar.painted;
        return false;
    }

private:
    BarWatch &m_bar;
};

// Holds one work at its start on the worker until released or stopped (a
// stuck one: until released): the first one, or the one after skip works.
class HeldWork
{
public:
    enum class OnStop { Return, Ignore };
    explicit HeldWork(int skip = 0, OnStop onStop = OnStop::Return)
    {
        BackgroundWork::setWorkerHook([this, skip, onStop](const std::atomic<bool> &stop) {
            // One work is held: the skip-th after this was made.
            if (m_started++ != skip)
                return;
            m_reached = true;
            while (!m_released && (onStop == OnStop::Ignore || !stop))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            m_returned = true;
        });
    }
    ~HeldWork() { BackgroundWork::setWorkerHook({}); }
    // Waits, with the window's events handled, until a work is held.
    bool reached()
    {
        return QTest::qWaitFor([this] { return m_reached.load(); }, 10000);
    }
    void release() { m_released = true; }
    bool returned() const { return m_returned; }

private:
    std::atomic<int> m_started{0};
    std::atomic<bool> m_returned{false};
    std::atomic<bool> m_reached{false};
    std::atomic<bool> m_released{false};
};

enum class Work { Opening, Listing, Search, ListingFallsBackToSearch };

} // namespace

class TestLongWork : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void barFullBeforeTheTable_data();
    void barFullBeforeTheTable();
    void emptyCountShowsTheBarAndHidesTheTable();
    void inputWaitsForTheWork_data();
    void inputWaitsForTheWork();
    void clickThenMovesIsHandledAtItsPlace();
    void toolChangesWaitForTheWork();
    void escapeBringsBackThePreviousScreen_data();
    void escapeBringsBackThePreviousScreen();
    void closeEndsTheWork_data();
    void closeEndsTheWork();
    void doubleClickIsOneClick();
    void ctrlQEndsTheWork();
    void closeAtEveryMoment_data();
    void closeAtEveryMoment();
    void ctrlOWaitsForTheWorkOnce();
    void escapeKeepsTheResultsTag();
    void escapeWithAStuckWorker();
    void escapeBringsBackTheTablesPlace();
    void heldKeysKeepTheirOrder_data();
    void heldKeysKeepTheirOrder();
    void barFullWhileTheRowsAreSorted_data();
    void barFullWhileTheRowsAreSorted();

private:
    // Starts the work with a click or Enter, without waiting for it.
    void begin(SearchWindow &w, Work work);
    std::unique_ptr<SearchWindow> m_w;
};

void TestLongWork::init()
{
    m_w = std::make_unique<SearchWindow>("sections");
    m_w->catalogue().write("Data/Casopis/recenze.txt", largeSection());
    // The counts summed for the listing's bar match its records.
    m_w->edit({"set Casopis/Polozek1=" + QString::number(Records), "set Casopis/Polozek3=0",
               "set Casopis/Polozek4=3", "set Casopis/Polozek5=22"});
}

void TestLongWork::cleanup()
{
    BackgroundWork::setWorkerHook({});
    BackgroundWork::setSortingHook({});
    testsupport::settle();
    BackgroundWork::setFinishedHook({});
    m_w.reset();
}

// Opens the large section from the menu, or lists the magazine: the work is
// started, not waited for.
void TestLongWork::begin(SearchWindow &w, Work work)
{
    if (work == Work::Opening) {
        w.click(w.c().lblCasopis);
        const QPoint pos = w.centreOf(w.c().lbl[1]);
        QTest::mouseMove(w.window(), pos);
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
    } else {
        w.openSearchScreen();
        w.chooseMedium(Disc::Casopis);
        w.type("*");
        QTest::keyClick(w.focused(), Qt::Key_Return);
    }
}

void TestLongWork::barFullBeforeTheTable_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("opening") << Work::Opening;
    QTest::newRow("listing") << Work::Listing;
}

// When the table shows, the bar has painted itself at its maximum; then it
// goes, empty.
void TestLongWork::barFullBeforeTheTable()
{
    QFETCH(Work, work);
    SearchWindow &w = *m_w;
    BarWatch bar(w.c().Bar);
    ShowWatch table(work == Work::Opening ? static_cast<QWidget *>(w.c().Seznam) : w.c().Hledat, bar);
    begin(w, work);
    QVERIFY(testsupport::settle());
    QVERIFY(table.paintedAtShow >= Records);
    QVERIFY(!w.c().Bar->isVisible());
    QCOMPARE(w.c().Bar->Value(), 0);
}

// A stored count of 0: the bar shows, empty, where the table was, as the
// records load.
void TestLongWork::emptyCountShowsTheBarAndHidesTheTable()
{
    SearchWindow &w = *m_w;
    w.click(w.c().lblCasopis);
    w.click(w.c().lbl[4]); // a small section: its table shows
    QVERIFY(w.c().Seznam->isVisible());
    w.edit({"set Casopis/Polozek1=0"});
    BarWatch watch(w.c().Bar);
    HeldWork held;
    const QPoint pos = w.centreOf(w.c().lbl[1]);
    QTest::mouseMove(w.window(), pos);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
    QVERIFY(held.reached());
    QVERIFY(QTest::qWaitFor([&] { return watch.painted == 0; }, 5000));
    QVERIFY(w.c().Bar->isVisible());
    QVERIFY(!w.c().Seznam->isVisible());
    held.release();
    QVERIFY(testsupport::settle());
    QVERIFY(w.c().Seznam->isVisible());
    QCOMPARE(w.c().lblPolozek->text(), QString::number(Records));
}

void TestLongWork::inputWaitsForTheWork_data()
{
    QTest::addColumn<Work>("work");
    QTest::addColumn<QString>("target");
    QTest::newRow("opening, a click on another entry") << Work::Opening << "lbl(4)";
    QTest::newRow("opening, a click on the cd tab") << Work::Opening << "lblCD";
    QTest::newRow("listing, a click on the cd tab") << Work::Listing << "lblCD";
}

// A click given while the work runs changes nothing until the work ends,
// and is then handled as if it had waited.
void TestLongWork::inputWaitsForTheWork()
{
    QFETCH(Work, work);
    QFETCH(QString, target);
    SearchWindow &w = *m_w;
    QWidget *control = w.menu().findChild<QWidget *>(target);
    QVERIFY(control);

    auto state = [&] {
        return QStringList{w.c().lblCesta->text(),
                           w.c().lbl[1]->text(),
                           w.c().lbl[4]->text(),
                           w.c().lblCD->palette().color(QPalette::WindowText).name(),
                           QString::number(w.menu().browseState().CisloSekce),
                           w.menu().browseState().Zdroj};
    };
    HeldWork held;
    begin(w, work);
    QVERIFY(held.reached());
    const QStringList before = state();
    const QPoint pos = w.centreOf(control);
    QTest::mouseMove(w.window(), pos);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
    QTest::qWait(50);
    QCOMPARE(state(), before);
    held.release();
    QVERIFY(testsupport::settle());
    // Handled after the work.
    if (target == "lbl(4)") {
        QCOMPARE(w.menu().browseState().CisloSekce, 4);
        QVERIFY(w.c().lblCesta->text().endsWith("Jednadvacet"));
        QCOMPARE(w.c().lblPolozek->text(), QString("21"));
    } else {
        QCOMPARE(w.menu().browseState().Zdroj, QString("CD"));
        QCOMPARE(w.c().lbl[1]->text(), QString(" Dema"));
    }
}

// A click during the work, with the pointer moved on after it, is handled
// after the work at the place it was made.
void TestLongWork::clickThenMovesIsHandledAtItsPlace()
{
    SearchWindow &w = *m_w;
    for (int run = 0; run < 5; ++run) {
        HeldWork held;
        begin(w, Work::Opening);
        QVERIFY(held.reached());
        const QPoint pos = w.centreOf(w.c().lblCD);
        QTest::mouseMove(w.window(), pos);
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
        QTest::mouseMove(w.window(), pos + QPoint(40, 30));
        QTest::mouseMove(w.window(), QPoint(560, 480));
        held.release();
        QVERIFY(testsupport::settle());
        QCOMPARE(w.menu().browseState().Zdroj, QString("CD"));
        QCOMPARE(w.c().lbl[1]->text(), QString(" Dema"));
    }
}

// What a tool does through the accessibility interfaces while a listing
// runs (a toggle of an option button, new text in the box) waits until the
// listing is done: the rows are those of the medium chosen at Enter.
void TestLongWork::toolChangesWaitForTheWork()
{
    SearchWindow &w = *m_w;
    w.search(Disc::Casopis, "*");
    const int listed = w.c().Hledat->Rows();
    HeldWork held;
    QTest::keyClick(w.focused(), Qt::Key_Return);
    QVERIFY(held.reached());
    QAccessibleInterface *option = QAccessible::queryAccessibleInterface(w.c().optCD);
    QVERIFY(option && option->actionInterface());
    option->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(w.c().txtHledat);
    QVERIFY(box && box->editableTextInterface());
    box->editableTextInterface()->replaceText(0, 1, QStringLiteral("Doom"));
    QVERIFY(w.c().optCasopis->isChecked());
    QCOMPARE(w.c().txtHledat->text(), QString("*"));
    held.release();
    QVERIFY(testsupport::settle());
    QVERIFY(w.c().Hledat->isVisible());
    QCOMPARE(w.c().Hledat->Rows(), listed);
    // Then they are made.
    QVERIFY(w.c().optCD->isChecked());
    QCOMPARE(w.c().txtHledat->text(), QString("Doom"));
}

void TestLongWork::escapeBringsBackThePreviousScreen_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("opening") << Work::Opening;
    QTest::newRow("listing") << Work::Listing;
    QTest::newRow("search") << Work::Search;
    QTest::newRow("listing's fall-back to a search") << Work::ListingFallsBackToSearch;
}

// Escape during the work stops it: the window shows what it showed before
// the click or Enter that started it, and the index is not written.
void TestLongWork::escapeBringsBackThePreviousScreen()
{
    QFETCH(Work, work);
    SearchWindow &w = *m_w;
    w.edit({"set Casopis/Polozek1=17"});
    // Something to come back to: a small section's table, or a search's results.
    if (work == Work::Opening) {
        w.click(w.c().lblCasopis);
        w.click(w.c().lbl[4]);
    } else {
        w.search(Disc::Casopis, "Hra 00001");
    }
    // A medium without sections: the listing begins none, and a search for
    // the text follows it.
    if (work == Work::ListingFallsBackToSearch)
        w.edit({"set Casopis/Pocet sekci=0"});
    const QByteArray index = w.catalogue().read("Data/Sekce.ini");
    // The pointer comes to the entry first, and lights it, as a person's does.
    const QPoint pos = w.centreOf(w.c().lbl[1]);
    if (work == Work::Opening) {
        QTest::mouseMove(w.window(), pos);
    } else {
        w.clearBox();
        w.type(work == Work::Search ? "Hra 0000" : "*");
    }
    const QImage before = w.menu().grab().toImage();
    const WindowState state = w.menu().state();
    // The tables show the layouts that the state holds.
    QVERIFY(layoutOf(*w.c().Seznam) == state.seznam);
    QVERIFY(layoutOf(*w.c().Hledat) == state.hledat);
    HeldWork held(work == Work::ListingFallsBackToSearch ? 1 : 0);
    if (work == Work::Opening)
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
    else
        QTest::keyClick(w.focused(), Qt::Key_Return);
    QVERIFY(held.reached());
    QTest::keyClick(w.window(), Qt::Key_Escape);
    QVERIFY(testsupport::settle());
    const QImage after = w.menu().grab().toImage();
    if (after != before) {
        before.save(QDir::temp().filePath("escape-before.png"));
        after.save(QDir::temp().filePath("escape-after.png"));
    }
    QCOMPARE(after, before);
    QVERIFY(w.menu().state() == state);
    QVERIFY(layoutOf(*w.c().Seznam) == state.seznam);
    QVERIFY(layoutOf(*w.c().Hledat) == state.hledat);
    QCOMPARE(w.c().Bar->Value(), state.bar.value);
    QCOMPARE(w.catalogue().read("Data/Sekce.ini"), index);
}

void TestLongWork::closeEndsTheWork_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("opening") << Work::Opening;
    QTest::newRow("listing") << Work::Listing;
}

// A close request that reaches the window while the work runs ends it: the
// window closes, the table is not shown, and the index stays byte for byte
// as it was, with nothing left beside it.
void TestLongWork::closeEndsTheWork()
{
    QFETCH(Work, work);
    SearchWindow &w = *m_w;
    // The stored count differs from the records, so that a finished opening
    // would write.
    w.edit({"set Casopis/Polozek1=17"});
    const QByteArray index = w.catalogue().read("Data/Sekce.ini");
    HeldWork held;
    begin(w, work);
    QVERIFY(held.reached());
    QCloseEvent request;
    QCoreApplication::sendEvent(w.window(), &request);
    QVERIFY(!w.menu().isVisible());
    QVERIFY(testsupport::settle());
    QCOMPARE(w.c().lblPolozeks->isVisible(), false);
    QCOMPARE(w.catalogue().read("Data/Sekce.ini"), index);
    QCOMPARE(QDir(w.catalogue().path("Data")).entryList(QDir::Files), QStringList{"Sekce.ini"});
}

// The second press of a double click on the CD's special entry does not
// open the sub-section that takes the entry's place.
void TestLongWork::doubleClickIsOneClick()
{
    SearchWindow &w = *m_w;
    w.click(w.c().lblCD);
    QCOMPARE(w.c().lbl[3]->text(), QString(" speciál"));
    const QPoint pos = w.centreOf(w.c().lbl[3]);
    QTest::mouseDClick(w.window(), Qt::LeftButton, {}, pos);
    QVERIFY(testsupport::settle());
    QCOMPARE(w.menu().browseState().Zdroj, QString("Special"));
    QCOMPARE(w.c().lbl[1]->text(), QString(" Soundtracky"));
    QVERIFY(!w.c().Seznam->isVisible());
    QVERIFY(!w.c().Bar->isVisible());
    QCOMPARE(w.menu().browseState().CisloSekce, 0);

    // A click of its own opens it.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
    QVERIFY(testsupport::settle());
    QVERIFY(w.c().Seznam->isVisible());
    QCOMPARE(w.menu().browseState().CisloSekce, 3);
}

// Ctrl+Q while the work runs closes the window at once; the work stores
// nothing.
void TestLongWork::ctrlQEndsTheWork()
{
    SearchWindow &w = *m_w;
    w.edit({"set Casopis/Polozek1=17"});
    const QByteArray index = w.catalogue().read("Data/Sekce.ini");
    HeldWork held;
    begin(w, Work::Opening);
    QVERIFY(held.reached());
    QTest::keyClick(w.window(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w.menu().isVisible());
    QVERIFY(testsupport::settle());
    QVERIFY(!w.c().lblPolozeks->isVisible());
    QCOMPARE(w.catalogue().read("Data/Sekce.ini"), index);
}

enum class Moment { Reading, Sorting, AsItFinishes, WhileHeldInputIsHandedOn };

void TestLongWork::closeAtEveryMoment_data()
{
    QTest::addColumn<Work>("work");
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<bool>("ctrlQ");
    for (const auto &[name, work] :
         {std::pair("opening", Work::Opening), std::pair("listing", Work::Listing)}) {
        for (const auto &[when, moment] :
             {std::pair("reading", Moment::Reading), std::pair("sorting", Moment::Sorting),
              std::pair("as it finishes", Moment::AsItFinishes),
              std::pair("while held input is handed on", Moment::WhileHeldInputIsHandedOn)}) {
            QTest::addRow("%s, %s, close request", name, when) << work << moment << false;
            QTest::addRow("%s, %s, Ctrl+Q", name, when) << work << moment << true;
        }
    }
}

// A close request (the window manager's, through the native window, or
// Ctrl+Q) at any moment of a long work closes the window within a second:
// while the records are read, while they are sorted, right as the work's
// last step runs, and while the input held during the work is handed on.
void TestLongWork::closeAtEveryMoment()
{
    QFETCH(Work, work);
    QFETCH(Moment, moment);
    QFETCH(bool, ctrlQ);
    SearchWindow &w = *m_w;
    QWindow *native = w.window();
    const auto request = [native, ctrlQ](bool posted) {
        if (ctrlQ) {
            if (posted) {
                QCoreApplication::postEvent(native,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier));
                QCoreApplication::postEvent(
                    native, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Q, Qt::ControlModifier));
            } else {
                QTest::keyClick(native, Qt::Key_Q, Qt::ControlModifier);
            }
        } else if (posted) {
            QCoreApplication::postEvent(native, new QCloseEvent);
        } else {
            QCloseEvent close;
            QCoreApplication::sendEvent(native, &close);
        }
    };
    std::atomic<bool> sorting{false};
    std::atomic<bool> release{false};
    BackgroundWork::setSortingHook([&](const std::atomic<bool> &stop) {
        sorting = true;
        while (!release && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    if (moment != Moment::Sorting)
        release = true;
    bool requested = false;
    if (moment == Moment::AsItFinishes) {
        // Comes while the work's last step runs: handled right after it.
        BackgroundWork::setFinishedHook([&] {
            if (!requested) {
                requested = true;
                request(true);
            }
        });
    }
    HeldWork held;
    begin(w, work);
    QVERIFY(held.reached());
    if (moment == Moment::WhileHeldInputIsHandedOn) {
        // Keys held during the work; the request comes behind the first of
        // them as they are handed on.
        QTest::keyClick(native, Qt::Key_2);
        QTest::keyClick(native, Qt::Key_3);
        BackgroundWork::setFinishedHook([&] {
            if (!requested) {
                requested = true;
                QTimer::singleShot(0, [&] { request(true); });
            }
        });
    }
    if (moment == Moment::Reading)
        request(false);
    held.release();
    if (moment == Moment::Sorting) {
        QVERIFY(QTest::qWaitFor([&] { return sorting.load(); }, 60000));
        request(false);
    }
    QVERIFY(QTest::qWaitFor([&] { return !w.menu().isVisible(); }, 1000));
    release = true;
    QVERIFY(testsupport::settle());
    QVERIFY(!w.menu().isVisible());
    BackgroundWork::setFinishedHook({});
    BackgroundWork::setSortingHook({});
}

// Ctrl+O during a work waits for it, is said at once, and opens the folder
// dialog once after the work, however often it was pressed.
void TestLongWork::ctrlOWaitsForTheWorkOnce()
{
    SearchWindow &w = *m_w;
    auto *announcement = w.menu().findChild<QWidget *>(QStringLiteral("announcement"));
    QVERIFY(announcement);
    int dialogs = 0;
    QTimer dialogWatch;
    QPointer<QWidget> seen;
    QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == seen)
            return;
        seen = dialog;
        ++dialogs;
        dialog->reject();
    });
    dialogWatch.start(20);
    HeldWork held;
    begin(w, Work::Opening);
    QVERIFY(held.reached());
    QTest::keyClick(w.window(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(announcement->accessibleName(), QString("Po dokončení se otevře výběr katalogu"));
    QTest::keyClick(w.window(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs, 0);
    held.release();
    QVERIFY(testsupport::settle());
    QVERIFY(QTest::qWaitFor([&] { return dialogs == 1; }, 10000));
    QTest::qWait(300);
    QVERIFY(testsupport::settle());
    QCOMPARE(dialogs, 1);
    // The opening finished: the work was not stopped by the key.
    QVERIFY(w.c().Seznam->isVisible());
}

// The results table's Tag (where a disc search resumes) is the one from
// before the work that Escape stopped.
void TestLongWork::escapeKeepsTheResultsTag()
{
    SearchWindow &w = *m_w;
    w.search(Disc::Casopis, "Hra 00001");
    const QString tag = w.c().Hledat->Tag();
    const int rows = w.c().Hledat->Rows();
    for (const QString &text : {QStringLiteral("*"), QStringLiteral("Hra 0000")}) {
        w.clearBox();
        w.type(text);
        HeldWork held;
        QTest::keyClick(w.focused(), Qt::Key_Return);
        QVERIFY(held.reached());
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QVERIFY(testsupport::settle());
        QCOMPARE(w.c().Hledat->Tag(), tag);
        QCOMPARE(w.c().Hledat->Rows(), rows);
        QVERIFY(w.c().Hledat->isVisible());
    }
}

// Escape while the worker is stuck (it does not return when told to
// stop): the window shows the screen from before while the worker still
// runs, and what the worker makes once it returns is dropped.
void TestLongWork::escapeWithAStuckWorker()
{
    SearchWindow &w = *m_w;
    w.edit({"set Casopis/Polozek1=17"});
    w.click(w.c().lblCasopis);
    w.click(w.c().lbl[4]);
    const QPoint pos = w.centreOf(w.c().lbl[1]);
    QTest::mouseMove(w.window(), pos);
    const QImage before = w.menu().grab().toImage();
    HeldWork held(0, HeldWork::OnStop::Ignore);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
    QVERIFY(held.reached());
    QTest::keyClick(w.window(), Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([] { return BackgroundWork::idle(); }));
    QVERIFY(!held.returned());
    QCOMPARE(w.menu().grab().toImage(), before);
    QCOMPARE(w.menu().browseState().CisloSekce, 4);
    // The window takes clicks again while the worker is stuck.
    w.click(w.c().lbl[5]);
    QCOMPARE(w.menu().browseState().CisloSekce, 5);
    const QImage fifth = w.menu().grab().toImage();
    held.release();
    QVERIFY(QTest::qWaitFor([&] { return held.returned(); }));
    QTest::qWait(50);
    QVERIFY(testsupport::settle());
    if (w.menu().grab().toImage() != fifth) {
        fifth.save(QDir::temp().filePath("stuck-expected.png"));
        w.menu().grab().toImage().save(QDir::temp().filePath("stuck-actual.png"));
    }
    QCOMPARE(w.menu().grab().toImage(), fifth);
    // The worker given up stores no count.
    QVERIFY(w.catalogue().read("Data/Sekce.ini").contains("Polozek1=17"));
}

// Escape brings the table back scrolled as it was, with its current and
// selected cell.
void TestLongWork::escapeBringsBackTheTablesPlace()
{
    SearchWindow &w = *m_w;
    w.click(w.c().lblCasopis);
    w.click(w.c().lbl[1]);
    Grid *table = w.c().Seznam;
    QVERIFY(table->isVisible());
    // The wheel scrolls the rows; a click makes a cell current.
    const QPoint over = w.centreOf(table);
    for (int turn = 0; turn < 5; ++turn) {
        QWheelEvent wheel(over, w.window()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.window(), &wheel);
    }
    QVERIFY(table->verticalScrollBar()->value() > 0);
    w.click(over + QPoint(0, 20));
    const Grid::ViewPlace place = table->viewPlace();
    QVERIFY(place.currentRow > 0);
    const QPoint entry = w.centreOf(w.c().lbl[4]);
    QTest::mouseMove(w.window(), entry);

    HeldWork held;
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, entry);
    QVERIFY(held.reached());
    QTest::keyClick(w.window(), Qt::Key_Escape);
    QVERIFY(testsupport::settle());
    const Grid::ViewPlace after = table->viewPlace();
    QCOMPARE(after.vertical, place.vertical);
    QCOMPARE(after.horizontal, place.horizontal);
    QCOMPARE(after.currentRow, place.currentRow);
    QCOMPARE(after.currentCol, place.currentCol);
    QCOMPARE(after.selectedRow, place.selectedRow);
    QCOMPARE(after.selectedCol, place.selectedCol);
    QCOMPARE(table->Rows(), Records + 1);
    QVERIFY(table->isVisible());
}

void TestLongWork::heldKeysKeepTheirOrder_data()
{
    QTest::addColumn<bool>("secondAsTheWorkEnds");
    QTest::newRow("both during the work") << false;
    QTest::newRow("the second as the work ends") << true;
}

// Keys pressed during a frozen opening run after it in the order they
// came, also one that comes while the keys held before it are handed on.
void TestLongWork::heldKeysKeepTheirOrder()
{
    QFETCH(bool, secondAsTheWorkEnds);
    SearchWindow &w = *m_w;
    HeldWork held;
    begin(w, Work::Opening);
    QVERIFY(held.reached());
    QTest::keyClick(w.window(), Qt::Key_4, Qt::NoModifier);
    bool posted = false;
    if (secondAsTheWorkEnds) {
        // Right after the opening's last step, before the held key is handed on.
        BackgroundWork::setFinishedHook([&w, &posted] {
            if (posted)
                return;
            posted = true;
            QCoreApplication::postEvent(w.window(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2"));
            QCoreApplication::postEvent(w.window(),
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, "2"));
        });
    } else {
        QTest::keyClick(w.window(), Qt::Key_2, Qt::NoModifier);
    }
    held.release();
    QVERIFY(testsupport::settle());
    QTest::qWait(20);
    QVERIFY(testsupport::settle());
    BackgroundWork::setFinishedHook({});
    QCOMPARE(w.menu().browseState().CisloSekce, 2);
    QVERIFY(w.c().lblCesta->text().endsWith("Rozhovory"));
}

void TestLongWork::barFullWhileTheRowsAreSorted_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("opening") << Work::Opening;
    QTest::newRow("listing") << Work::Listing;
}

// Once the reading is over, the bar is painted with its whole value while
// the rows are sorted, before the table shows; a long sort is heard.
void TestLongWork::barFullWhileTheRowsAreSorted()
{
    QFETCH(Work, work);
    SearchWindow &w = *m_w;
    BarWatch bar(w.c().Bar);
    std::atomic<bool> sorting{false};
    std::atomic<bool> release{false};
    BackgroundWork::setSortingHook([&](const std::atomic<bool> &stop) {
        sorting = true;
        while (!release && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    begin(w, work);
    QVERIFY(QTest::qWaitFor([&] { return sorting.load(); }, 60000));
    QVERIFY(QTest::qWaitFor([&] { return bar.painted >= Records; }, 5000));
    QCOMPARE(bar.painted, w.c().Bar->Value());
    QCOMPARE(BackgroundWork::phase(), BackgroundWork::Phase::Sorting);
    QVERIFY(w.c().Bar->isVisible());
    QVERIFY(!(work == Work::Opening ? w.c().Seznam : w.c().Hledat)->isVisible());
    // A sort that runs longer than 2 s tells the screen reader how far it
    // got, from the sort's own measure (nothing done yet while it is held
    // at its start); the bar stays full. Checked once the sort is let go.
    const int full = bar.painted;
    const auto *announcement = w.c().window->findChild<QWidget *>(QStringLiteral("announcement"));
    const bool heard =
        announcement &&
        QTest::qWaitFor([&] { return announcement->accessibleName() == QStringLiteral("Řazení, 0 procent"); },
                        10000);
    const int paintedThen = bar.painted;
    const int valueThen = w.c().Bar->Value();
    release = true;
    QVERIFY(testsupport::settle());
    BackgroundWork::setSortingHook({});
    QVERIFY((work == Work::Opening ? w.c().Seznam : w.c().Hledat)->isVisible());
    QVERIFY(heard);
    QCOMPARE(paintedThen, full);
    QCOMPARE(valueThen, full);
}

QTEST_MAIN(TestLongWork)
#include "test_long_work.moc"
