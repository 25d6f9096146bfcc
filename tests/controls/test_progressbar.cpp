/*
 * Tests a progress bar widget: its starting state, how setMax and setValue clamp, how many pixels
 * the fill covers and where its drawn blocks end, and whether a value change repaints while the
 * bar is shown or hidden. Each test builds a fresh bar and sets the maximum before the value, so
 * the value is clamped against the new maximum. An event filter counts paint events, so repainting
 * is observed without running the event loop.
 */
#include "controls/ProgressBar.h"

#include <QImage>
#include <QTest>

#include <memory>

namespace {

// rightmostFill compares pixels for exact equality with this colour, so any other shade, the
// frame's included, counts as unfilled.
const QColor Fill(0, 0, 128);

// Rightmost column of the bar's middle line drawn in the fill colour, or -1.
int rightmostFill(const QImage &image)
{
    // Only the middle row is scanned, which keeps the frame's top and bottom edges out; for the
    // 9-pixel-high bar that is row 4.
    const int y = image.height() / 2;
    // The scan runs from the right, so the first match is the rightmost; for a width of 457 it
    // starts at x 456.
    for (int x = image.width() - 1; x >= 0; --x) {
        if (image.pixelColor(x, y) == Fill)
            return x;
    }
    return -1;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint reach the bar; the filter only counts.
        return false;
    }
};

} // namespace

class TestProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void startsEmptyAtHundred();
    void valueIsClamped_data();
    void valueIsClamped();
    void fillFollowsValue_data();
    void fillFollowsValue();
    void paintsWithoutEventLoop();
};

void TestProgressBar::startsEmptyAtHundred()
{
    ProgressBar bar;
    QCOMPARE(bar.Max(), 100);
    QCOMPARE(bar.Value(), 0);
    QVERIFY(!bar.isVisible());
}

void TestProgressBar::valueIsClamped_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("inside") << 10 << 7 << 7;
    QTest::newRow("at max") << 10 << 10 << 10;
    QTest::newRow("above max") << 10 << 15 << 10;
    QTest::newRow("below zero") << 10 << -3 << 0;
    QTest::newRow("max 0") << 0 << 1 << 0;
    QTest::newRow("max 0, value 0") << 0 << 0 << 0;
    // A maximum of -5 is stored as 0, so every value then clamps to 0.
    QTest::newRow("negative max taken as 0") << -5 << 2 << 0;
}

void TestProgressBar::valueIsClamped()
{
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(int, expected);

    ProgressBar bar;
    bar.setMax(max);
    // The expected maximum is computed, not tabled: -5 gives 0 and 10 stays 10.
    QCOMPARE(bar.Max(), std::max(max, 0));
    bar.setValue(value);
    QCOMPARE(bar.Value(), expected);
}

void TestProgressBar::fillFollowsValue_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("filled"); // pixels inside the frame, of 455

    QTest::newRow("empty") << 100 << 0 << 0;
    // 50 of 100 gives 227.5 of 455 pixels, and the table expects it rounded down to 227; a third
    // of 3 likewise gives 151.67, expected as 151.
    QTest::newRow("half") << 100 << 50 << 227;
    QTest::newRow("full") << 100 << 100 << 455;
    QTest::newRow("a third of 3") << 3 << 1 << 151;
    QTest::newRow("max 0") << 0 << 0 << 0;
    // The same half ratio as the "half" row, so it expects the same 227 pixels.
    QTest::newRow("max above a million") << 2000000 << 1000000 << 227;
}

void TestProgressBar::fillFollowsValue()
{
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(int, filled);

    ProgressBar bar;
    bar.resize(457, 9); // 6855 x 135 twips
    bar.setMax(max);
    bar.setValue(value);
    // filledWidth is checked before the drawing, so a wrong width and a wrong picture fail at
    // different checks.
    QCOMPARE(bar.filledWidth(), filled);

    const QImage image = bar.grab().toImage();
    const int right = rightmostFill(image);
    // With nothing filled, no pixel on the middle row may carry the fill colour.
    if (filled == 0) {
        QCOMPARE(right, -1);
    } else {
        // Blocks reach to within a block of the filled width, never beyond.
        QVERIFY2(right <= filled && right >= filled - 8, qPrintable(QString::number(right)));
    }
    // The sunken frame: darker top-left edge than the bottom-right edge.
    QVERIFY(image.pixelColor(0, 4).lightness() < image.pixelColor(456, 4).lightness());
}

void TestProgressBar::paintsWithoutEventLoop()
{
    QWidget window;
    window.resize(575, 498);
    auto *bar = new ProgressBar(&window);
    // 488 plus the height of 9 ends at 497, inside the window's height of 498.
    bar->setGeometry(120, 488, 457, 9);
    bar->setMax(1000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window is exposed and its pending events are handled before the counter goes in, so the
    // first paints are not counted.
    QCoreApplication::processEvents();

    PaintCounter counter;
    bar->installEventFilter(&counter);
    // No events are processed between setValue and the check, so a count of at least one means the
    // paint happened inside the call.
    bar->setValue(1);
    QVERIFY(counter.paints >= 1); // painted at once, no event handled

    // Hidden, it does not paint; the value is still taken.
    bar->hide();
    // The count is reset after hiding, so only what the next setValue causes is counted.
    counter.paints = 0;
    bar->setValue(999);
    QCOMPARE(counter.paints, 0);
    // 999 lies below the maximum of 1000, so it is kept unclamped.
    QCOMPARE(bar->Value(), 999);
}

QTEST_MAIN(TestProgressBar)
#include "test_progressbar.moc"
