// The pictures decoded when the program is built: the window's start shows
// them without loading an image decoder, and each is pixel for pixel the
// picture Qt's reader decodes from the committed file.
#include "app/Menu.h"
#include "app/decodedpictures.h"
#include "app/windowicon.h"
#include "support/guiwindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtTest>

class TestDecodedPictures : public QObject
{
    Q_OBJECT

private slots:
    // First: the later tests load the image plugins themselves.
    void startLoadsNoImageDecoder();
    void sameAsTheReaderDecodes_data();
    void sameAsTheReaderDecodes();
    void windowIconIsTheDecodedPictures();
};

namespace {

// The image plugins mapped into this process, by their file names.
QStringList imagePluginsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0) {
            const QString file = QString::fromLocal8Bit(line.mid(at + 14));
            if (!plugins.contains(file))
                plugins << file;
        }
    }
    return plugins;
}

QImage readNow(const QString &resource)
{
    QImageReader reader(resource, QFileInfo(resource).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

// The window shown, active and painted, with its icon, as at the start:
// no picture of it went through an image plugin.
void TestDecodedPictures::startLoadsNoImageDecoder()
{
    QCOMPARE(imagePluginsLoaded(), QStringList());
    testsupport::GuiWindow w("menu");
    const QImage shown = w.menu().grab().toImage();
    QCOMPARE(shown.size(), QSize(575, 498));
    QVERIFY(!w.menu().windowIcon().isNull());
    QCOMPARE(imagePluginsLoaded(), QStringList());
}

void TestDecodedPictures::sameAsTheReaderDecodes_data()
{
    QTest::addColumn<QString>("resource");
    QVERIFY(decodedpictures::entryCount > 0);
    for (int i = 0; i < decodedpictures::entryCount; ++i) {
        const char *resource = decodedpictures::entries[i].resource;
        QTest::newRow(resource) << QString::fromLatin1(resource);
    }
}

void TestDecodedPictures::sameAsTheReaderDecodes()
{
    QFETCH(QString, resource);
    const QImage decoded = decodedpictures::find(resource);
    QVERIFY(!decoded.isNull());
    const QImage now = readNow(resource);
    QVERIFY2(!now.isNull(), qPrintable(resource));
    QCOMPARE(decoded.size(), now.size());
    // The pixmap the window makes of it holds the same pixels as the one
    // it made of the file, in the same format.
    const QImage shown = QPixmap::fromImage(decoded).toImage();
    QCOMPARE(shown, QPixmap::fromImage(now).toImage());
    QCOMPARE(shown.format(), decoded.format());
    // Opaque pictures keep their pixels exactly.
    if (!now.hasAlphaChannel())
        QCOMPARE(decoded, now.convertToFormat(decoded.format()));
}

// The window icon holds every size of the desktop icon, each the pixmap
// the PNG file makes.
void TestDecodedPictures::windowIconIsTheDecodedPictures()
{
    const QIcon icon = windowicon::icon();
    const QList<QSize> sizes = icon.availableSizes();
    QCOMPARE(sizes.size(), 7);
    for (const QSize &size : sizes) {
        const QString resource = QStringLiteral(":/icons/%1x%2.png").arg(size.width()).arg(size.height());
        const QImage expected = readNow(resource);
        QVERIFY2(!expected.isNull(), qPrintable(resource));
        QCOMPARE(icon.pixmap(size).toImage(), QPixmap::fromImage(expected).toImage());
    }
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The pictures and icons are compiled into the window's library.
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(icons);
    TestDecodedPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_decoded_pictures.moc"
