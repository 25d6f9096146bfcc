// The window during a long opening or listing, driven through the real
// window on the catalogue tests/fixtures/sections with one large section:
// what the bar shows when the sort starts, input given meanwhile, a close
// request meanwhile, and a double click on a menu entry.
#include "app/LongWork.h"
#include "search/searchwindow.h"

#include <QCloseEvent>
#include <QDir>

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

enum class Work { Opening, Listing };

} // namespace

class TestLongWork : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void barFullWhenTheSortStarts_data();
    void barFullWhenTheSortStarts();
    void emptyCountShowsTheBarAndHidesTheTable();
    void inputWaitsForTheWork_data();
    void inputWaitsForTheWork();
    void closeEndsTheWork_data();
    void closeEndsTheWork();
    void doubleClickIsOneClick();

private:
    void start(SearchWindow &w, Work work);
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
    LongWork::setBreathHook({});
    m_w.reset();
}

// Opens the large section from the menu, or lists the magazine.
void TestLongWork::start(SearchWindow &w, Work work)
{
    if (work == Work::Opening) {
        w.click(w.c().lblCasopis);
        w.click(w.c().lbl[1]);
    } else {
        w.search(Disc::Casopis, "*");
    }
}

void TestLongWork::barFullWhenTheSortStarts_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("opening") << Work::Opening;
    QTest::newRow("listing") << Work::Listing;
}

// Before the rows are sorted, the bar has painted itself at its maximum,
// and the window shows it (and not the section table) at that moment.
void TestLongWork::barFullWhenTheSortStarts()
{
    QFETCH(Work, work);
    SearchWindow &w = *m_w;
    BarWatch watch(w.c().Bar);
    int paintedAtSort = -1;
    int maxAtSort = -1;
    bool barShown = false;
    bool tableShown = true;
    LongWork::setBreathHook([&](LongWork::Moment moment) {
        if (moment != LongWork::Moment::BeforeWorker || maxAtSort >= 0)
            return;
        paintedAtSort = watch.painted;
        maxAtSort = w.c().Bar->Max();
        barShown = w.c().Bar->isVisible();
        tableShown = w.c().Seznam->isVisible();
    });
    start(w, work);
    QVERIFY(maxAtSort >= Records);
    QCOMPARE(paintedAtSort, maxAtSort);
    QVERIFY(barShown);
    QVERIFY(!tableShown);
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
    bool seen = false;
    LongWork::setBreathHook([&](LongWork::Moment) {
        if (seen)
            return;
        seen = true;
        QVERIFY(w.c().Bar->isVisible());
        QVERIFY(!w.c().Seznam->isVisible());
        QCOMPARE(watch.painted, 0);
    });
    w.click(w.c().lbl[1]);
    QVERIFY(seen);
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
    if (target.startsWith("lbl("))
        w.click(w.c().lblCasopis);
    QWidget *control = w.menu().findChild<QWidget *>(target);
    QVERIFY(control);
    const QPoint pos = w.centreOf(control);

    QStringList before, during;
    bool injected = false;
    auto state = [&] {
        return QStringList{w.c().lblCesta->text(),
                           w.c().lbl[1]->text(),
                           w.c().lbl[4]->text(),
                           w.c().lblCD->palette().color(QPalette::WindowText).name(),
                           QString::number(w.menu().browseState().CisloSekce),
                           w.menu().browseState().Zdroj};
    };
    LongWork::setBreathHook([&](LongWork::Moment) {
        if (injected)
            return;
        injected = true;
        before = state();
        QTest::mouseMove(w.window(), pos);
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
        during = state();
    });
    start(w, work);
    QVERIFY(injected);
    QCOMPARE(during, before);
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
    if (work == Work::Opening)
        w.click(w.c().lblCasopis);
    // The stored count differs from the records, so that a finished opening
    // would write.
    w.edit({"set Casopis/Polozek1=17"});
    const QByteArray index = w.catalogue().read("Data/Sekce.ini");
    // The request reaches the window as the window system hands it on,
    // while the work lets the window's events through.
    bool posted = false;
    LongWork::setBreathHook([&](LongWork::Moment) {
        if (!posted) {
            posted = true;
            QCloseEvent request;
            QCoreApplication::sendEvent(w.window(), &request);
        }
    });
    if (work == Work::Opening)
        w.click(w.c().lbl[1]);
    else
        w.search(Disc::Casopis, "*");
    QVERIFY(posted);
    QVERIFY(!w.menu().isVisible());
    QVERIFY(!LongWork::busy());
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
    QCOMPARE(w.menu().browseState().Zdroj, QString("Special"));
    QCOMPARE(w.c().lbl[1]->text(), QString(" Soundtracky"));
    QVERIFY(!w.c().Seznam->isVisible());
    QVERIFY(!w.c().Bar->isVisible());
    QCOMPARE(w.menu().browseState().CisloSekce, 0);

    // A click of its own opens it.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, pos);
    QVERIFY(w.c().Seznam->isVisible());
    QCOMPARE(w.menu().browseState().CisloSekce, 3);
}

QTEST_MAIN(TestLongWork)
#include "test_long_work.moc"
