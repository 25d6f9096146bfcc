// The window's worker on its own, with bare windows: works one after
// another, a window deleted or another window closed while a work runs, a
// worker that does not stop, many of them, a key held once, the phase the
// window sees, and the end of the program with a worker still running.
#include "work/BackgroundWork.h"
#include "catalogue/regularfile.h"
#include "support/guisupport.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <atomic>
#include <map>
#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// A latch the worker waits at until the test opens it (or, unless told to
// ignore it, until the work is told to stop).
struct Latch
{
    std::atomic<bool> open{false};
    std::atomic<bool> reached{false};
    bool ignoreStop = false;

    void wait(const std::atomic<bool> &stop)
    {
        reached = true;
        while (!open && (ignoreStop || !stop))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

// What the steps of one task saw, on the window's thread.
struct Steps
{
    int finished = 0;
    int cancelled = 0;
    int progress = 0;
    std::atomic<bool> workDone{false};
};

BackgroundWork::Task task(const std::shared_ptr<Latch> &latch, const std::shared_ptr<Steps> &steps)
{
    BackgroundWork::Task t;
    t.work = [latch, steps](const std::atomic<bool> &stop, BackgroundWork::Progress &progress) {
        progress.value = 1;
        latch->wait(stop);
        steps->workDone = true;
    };
    t.progressShown = [steps](qint64, BackgroundWork::Phase) { ++steps->progress; };
    t.finished = [steps] { ++steps->finished; };
    t.cancelled = [steps] { ++steps->cancelled; };
    return t;
}

// A window that counts the key presses it handles, by key.
class KeyCountingWindow : public QWidget
{
public:
    std::map<int, int> presses;

protected:
    void keyPressEvent(QKeyEvent *e) override { ++presses[e->key()]; }
};

template <class Window = QWidget> std::unique_ptr<Window> shownWindow()
{
    auto w = std::make_unique<Window>();
    w->resize(100, 100);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

} // namespace

class TestBackgroundWork : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void secondTaskWaitsForTheFirst();
    void windowDeletedMidWork();
    void anotherWindowClosedMidWork();
    void closeRequestEndsTheWork();
    void stuckWorkerIsGivenUp_data();
    void stuckWorkerIsGivenUp();
    void stuckWorkersNeverBlockNewWork();
    void onceKeyIsHeldOnce();
    void sortingPhaseIsShownAtOnce();
    void programEndStopsTheWork();
};

void TestBackgroundWork::cleanup()
{
    BackgroundWork::setWorkerHook({});
    BackgroundWork::setSortingHook({});
    BackgroundWork::setGivenUpHook({});
    QVERIFY(testsupport::settle());
}

// A task started while another runs begins once the first one's finished
// step ran, and both finish in the order they were started.
void TestBackgroundWork::secondTaskWaitsForTheFirst()
{
    auto window = shownWindow();
    auto first = std::make_shared<Latch>();
    auto second = std::make_shared<Latch>();
    auto firstSteps = std::make_shared<Steps>();
    auto secondSteps = std::make_shared<Steps>();
    std::vector<int> order;
    BackgroundWork::Task a = task(first, firstSteps);
    a.finished = [&order, firstSteps] {
        ++firstSteps->finished;
        order.push_back(1);
    };
    BackgroundWork::Task b = task(second, secondSteps);
    b.finished = [&order, secondSteps] {
        ++secondSteps->finished;
        order.push_back(2);
    };
    BackgroundWork::start(window.get(), std::move(a));
    BackgroundWork::start(window.get(), std::move(b));
    QVERIFY(QTest::qWaitFor([&] { return first->reached.load(); }));
    QTest::qWait(20);
    QVERIFY(!second->reached);
    QVERIFY(BackgroundWork::busy());
    second->open = true;
    first->open = true;
    QVERIFY(testsupport::settle());
    QCOMPARE(order, (std::vector<int>{1, 2}));
    QCOMPARE(firstSteps->cancelled + secondSteps->cancelled, 0);
}

// A window deleted while its work runs takes the work's steps with it:
// none runs, and nothing waits for the work.
void TestBackgroundWork::windowDeletedMidWork()
{
    auto window = shownWindow();
    auto latch = std::make_shared<Latch>();
    auto steps = std::make_shared<Steps>();
    BackgroundWork::start(window.get(), task(latch, steps));
    QVERIFY(QTest::qWaitFor([&] { return latch->reached.load(); }));
    QVERIFY(QTest::qWaitFor([&] { return steps->progress > 0; }));
    window.reset();
    QVERIFY(BackgroundWork::idle());
    const int progressBefore = steps->progress;
    latch->open = true;
    QVERIFY(QTest::qWaitFor([&] { return steps->workDone.load(); }));
    QTest::qWait(2 * BackgroundWork::ProgressInterval);
    QCOMPARE(steps->finished, 0);
    QCOMPARE(steps->cancelled, 0);
    QCOMPARE(steps->progress, progressBefore);
    QVERIFY(!QApplication::overrideCursor());
}

// Another window closing is no concern of the work: it goes on, and its
// finished step runs.
void TestBackgroundWork::anotherWindowClosedMidWork()
{
    auto window = shownWindow();
    auto other = shownWindow();
    auto latch = std::make_shared<Latch>();
    auto steps = std::make_shared<Steps>();
    BackgroundWork::start(window.get(), task(latch, steps));
    QVERIFY(QTest::qWaitFor([&] { return latch->reached.load(); }));
    QCloseEvent request;
    QCoreApplication::sendEvent(other->windowHandle(), &request);
    other->close();
    QVERIFY(BackgroundWork::busy());
    latch->open = true;
    QVERIFY(testsupport::settle());
    QCOMPARE(steps->finished, 1);
    QCOMPARE(steps->cancelled, 0);
}

// The window's own close request stops the work; neither step runs.
void TestBackgroundWork::closeRequestEndsTheWork()
{
    auto window = shownWindow();
    auto latch = std::make_shared<Latch>();
    auto steps = std::make_shared<Steps>();
    BackgroundWork::start(window.get(), task(latch, steps));
    QVERIFY(QTest::qWaitFor([&] { return latch->reached.load(); }));
    window->close();
    QVERIFY(testsupport::settle());
    QVERIFY(steps->workDone);
    QCOMPARE(steps->finished, 0);
    QCOMPARE(steps->cancelled, 0);
}

void TestBackgroundWork::stuckWorkerIsGivenUp_data()
{
    QTest::addColumn<bool>("closing");
    QTest::newRow("Escape") << false;
    QTest::newRow("close request") << true;
}

// A worker that does not stop when told (stuck in a read) is given up: the
// window is free again while the worker still runs, the cancelled step ran
// (after Escape), and what the worker makes later is dropped.
void TestBackgroundWork::stuckWorkerIsGivenUp()
{
    QFETCH(bool, closing);
    auto window = shownWindow();
    auto latch = std::make_shared<Latch>();
    latch->ignoreStop = true;
    auto steps = std::make_shared<Steps>();
    BackgroundWork::start(window.get(), task(latch, steps));
    QVERIFY(QTest::qWaitFor([&] { return latch->reached.load(); }));
    if (closing)
        window->close();
    else
        BackgroundWork::cancel();
    QVERIFY(QTest::qWaitFor([] { return BackgroundWork::idle(); }));
    QVERIFY(!steps->workDone);
    QCOMPARE(steps->cancelled, closing ? 0 : 1);
    QVERIFY(!QApplication::overrideCursor());

    // A new work runs beside the stuck one.
    auto next = std::make_shared<Latch>();
    next->open = true;
    auto nextSteps = std::make_shared<Steps>();
    BackgroundWork::start(window.get(), task(next, nextSteps));
    QVERIFY(testsupport::settle());
    QCOMPARE(nextSteps->finished, 1);

    latch->open = true;
    QVERIFY(QTest::qWaitFor([&] { return steps->workDone.load(); }));
    QTest::qWait(20);
    QCOMPARE(steps->finished, 0);
    QCOMPARE(steps->cancelled, closing ? 0 : 1);
}

// Fifty works stuck in a read, each given up after Escape, hold fifty
// threads; the next work still runs at once and finishes. Each work given
// up names the file it opened last.
void TestBackgroundWork::stuckWorkersNeverBlockNewWork()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stalled.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList named;
    BackgroundWork::setGivenUpHook([&named](const QString &file) { named << file; });
    auto window = shownWindow();
    constexpr int Stuck = 50;
    std::vector<std::shared_ptr<Latch>> latches;
    std::vector<std::shared_ptr<Steps>> stuckSteps;
    for (int i = 0; i < Stuck; ++i) {
        auto latch = std::make_shared<Latch>();
        latch->ignoreStop = true;
        auto steps = std::make_shared<Steps>();
        BackgroundWork::Task t = task(latch, steps);
        t.work = [latch, steps, path](const std::atomic<bool> &stop, BackgroundWork::Progress &) {
            const int fd = RegularFile::open(QFile::encodeName(path));
            latch->wait(stop);
            ::close(fd);
            steps->workDone = true;
        };
        BackgroundWork::start(window.get(), std::move(t));
        QVERIFY(QTest::qWaitFor([&] { return latch->reached.load(); }, 10000));
        BackgroundWork::cancel();
        QVERIFY(QTest::qWaitFor([] { return BackgroundWork::idle(); }, 10000));
        QCOMPARE(steps->cancelled, 1);
        latches.push_back(latch);
        stuckSteps.push_back(steps);
    }
    QCOMPARE(named, QStringList(Stuck, path));

    auto next = std::make_shared<Latch>();
    next->open = true;
    auto nextSteps = std::make_shared<Steps>();
    BackgroundWork::start(window.get(), task(next, nextSteps));
    QVERIFY(testsupport::settle(10000));
    QCOMPARE(nextSteps->finished, 1);

    for (const auto &latch : latches)
        latch->open = true;
    for (const auto &steps : stuckSteps)
        QVERIFY(QTest::qWaitFor([&] { return steps->workDone.load(); }, 10000));
    QTest::qWait(20);
    for (const auto &steps : stuckSteps)
        QCOMPARE(steps->finished, 0);
}

// A key that acts once after the work (Ctrl+O: a dialog) is held the first
// time it is pressed and said once; later presses during the work are
// dropped, and the window handles it once after the work, after the keys
// held before it.
void TestBackgroundWork::onceKeyIsHeldOnce()
{
    auto window = shownWindow<KeyCountingWindow>();
    int said = 0;
    BackgroundWork::attach(
        window.get(),
        [](const QKeyEvent &e) {
            return e.key() == Qt::Key_O && e.modifiers() == Qt::ControlModifier ? BackgroundWork::Key::Once
                                                                                : BackgroundWork::Key::Other;
        },
        [&said](const QKeyEvent &) { ++said; });
    auto latch = std::make_shared<Latch>();
    auto steps = std::make_shared<Steps>();
    BackgroundWork::start(window.get(), task(latch, steps));
    QVERIFY(QTest::qWaitFor([&] { return latch->reached.load(); }));
    QTest::keyClick(window->windowHandle(), Qt::Key_A);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(window->windowHandle(), Qt::Key_B);
    QCOMPARE(said, 1);
    QVERIFY(window->presses.empty());
    latch->open = true;
    QVERIFY(testsupport::settle());
    window->presses.erase(Qt::Key_Control);
    QCOMPARE(window->presses, (std::map<int, int>{{Qt::Key_A, 1}, {Qt::Key_O, 1}, {Qt::Key_B, 1}}));
    QCOMPARE(said, 1);
    BackgroundWork::attach(window.get(), {}, {});
}

// The end of the reading reaches the window through the work's future at
// once, and the phase stays Sorting until the work is done.
void TestBackgroundWork::sortingPhaseIsShownAtOnce()
{
    auto window = shownWindow();
    auto latch = std::make_shared<Latch>();
    std::vector<BackgroundWork::Phase> seen;
    BackgroundWork::setSortingHook([latch](const std::atomic<bool> &stop) { latch->wait(stop); });
    BackgroundWork::Task t;
    t.work = [](const std::atomic<bool> &, BackgroundWork::Progress &progress) {
        progress.value = 5;
        progress.sorting();
    };
    t.progressShown = [&seen](qint64, BackgroundWork::Phase phase) { seen.push_back(phase); };
    BackgroundWork::start(window.get(), std::move(t));
    QVERIFY(QTest::qWaitFor([&] { return latch->reached.load(); }));
    QVERIFY(QTest::qWaitFor([&] { return !seen.empty() && seen.back() == BackgroundWork::Phase::Sorting; }));
    QCOMPARE(BackgroundWork::phase(), BackgroundWork::Phase::Sorting);
    latch->open = true;
    QVERIFY(testsupport::settle());
    QCOMPARE(BackgroundWork::phase(), BackgroundWork::Phase::Reading);
}

// The program's end tells the work to stop and waits for it.
void TestBackgroundWork::programEndStopsTheWork()
{
    auto window = shownWindow();
    auto latch = std::make_shared<Latch>();
    auto steps = std::make_shared<Steps>();
    BackgroundWork::start(window.get(), task(latch, steps));
    QVERIFY(QTest::qWaitFor([&] { return latch->reached.load(); }));
    BackgroundWork::endProgram(3);
    QVERIFY(steps->workDone);
    window.reset();
}

QTEST_MAIN(TestBackgroundWork)
#include "test_background_work.moc"
