// The window on a screen of two device pixels per window pixel: every
// picture is the one drawn at twice the size, and it still covers exactly
// its control, so the layout is that of a 1x screen.
#include "app/Menu.h"
#include "controls/controls.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

class TestSharpPictures : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreDrawnAtTwiceTheSize();
    void windowShowsTheSharpPictures();
};

void TestSharpPictures::picturesAreDrawnAtTwiceTheSize()
{
    testsupport::Catalogue cat("menu");
    Menu menu;
    const QList<Picture *> pictures = menu.findChildren<Picture *>();
    QVERIFY(pictures.size() > 10);
    int sharp = 0;
    for (Picture *p : pictures) {
        const QPixmap &pixmap = p->picture();
        if (pixmap.isNull())
            continue;
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        // Pictures (not panels) are exactly their control's size in window pixels.
        if (!p->objectName().startsWith("pic")) {
            QCOMPARE(pixmap.deviceIndependentSize().toSize(), p->size());
            QCOMPARE(pixmap.size(), p->size() * 2);
        }
        ++sharp;
    }
    QVERIFY(sharp > 10);
}

// The logo as shown is the sharp picture pixel for pixel, not the 1x one
// enlarged.
void TestSharpPictures::windowShowsTheSharpPictures()
{
    testsupport::Catalogue cat("menu");
    Menu menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(menu.devicePixelRatio(), 2);
    const QImage shown = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(575, 498) * 2);
    QImage sharp = QImage(":/pictures/logo@2x.bmp").convertToFormat(QImage::Format_RGB32);
    sharp.setDevicePixelRatio(1.0);
    const QImage enlarged = QImage(":/pictures/logo.bmp")
                                .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    QWidget *logo = menu.findChild<QWidget *>("imgZK");
    QVERIFY(logo);
    const QRect area(logo->mapTo(&menu, QPoint(0, 0)) * 2, sharp.size());
    QImage part = shown.copy(area);
    part.setDevicePixelRatio(1.0);
    QCOMPARE(part, sharp);
    QVERIFY(part != enlarged);
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestSharpPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sharp_pictures.moc"
