/*
 * Checks that a Picture control calls its picture source lazily: not when the source is set, but
 * on first paint or when picture() is asked for, and only once after that. Each test puts a 20x10
 * picture at (5,5) in a 40x30 window, counts source calls, and grabs the window.
 */
#include "controls/controls.h"

#include <QImage>
#include <QTest>

namespace {

QPixmap filled(QSize size, QColor color)
{
    // A sized QPixmap starts with undefined contents, so fill sets every pixel.
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void sourceIsReadWhenFirstDrawn();
    void hiddenPictureIsNotRead();
};

// The picture drawn is the source's, read once however often it is drawn.
void TestPicture::sourceIsReadWhenFirstDrawn()
{
    QWidget window;
    window.resize(40, 30);
    auto *picture = new Picture(&window);
    picture->setGeometry(5, 5, 20, 10);
    int reads = 0;
    picture->setPictureSource([&reads] {
        ++reads;
        return filled(QSize(20, 10), Qt::red);
    });
    QCOMPARE(reads, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    // (10,10) lies inside the picture's rectangle 5..24 by 5..14; (30,20) lies outside, showing
    // the window background.
    QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(30, 20), window.palette().color(QPalette::Window));
    // Repaints, yet reads stays 1 below.
    window.grab();
    QCOMPARE(reads, 1);
    QCOMPARE(picture->picture().size(), QSize(20, 10));
    QCOMPARE(reads, 1);
}

// A control that stays hidden reads its picture only when asked for it.
void TestPicture::hiddenPictureIsNotRead()
{
    QWidget window;
    window.resize(40, 30);
    auto *picture = new Picture(&window);
    picture->setGeometry(5, 5, 20, 10);
    // Hidden before the source is set, so no paint reaches it.
    picture->hide();
    int reads = 0;
    picture->setPictureSource([&reads] {
        ++reads;
        return filled(QSize(20, 10), Qt::blue);
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grab();
    QCOMPARE(reads, 0);
    // picture() makes the first read even while hidden.
    QCOMPARE(picture->picture().toImage().pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(reads, 1);
}

QTEST_MAIN(TestPicture)
#include "test_picture.moc"
