// Qt's own texts in the window speak the window's language, whatever the
// locale: the context menu of the search box is Czech under LANG=C,
// C.UTF-8, en_US.UTF-8 and cs_CZ.UTF-8. CTest runs this program under each
// (test_qt_texts, test_qt_texts_c_utf8, test_qt_texts_en, test_qt_texts_cs);
// it installs Qt's translation as the program's main() does.
#include "app/Menu.h"
#include "app/qttranslation.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using TestCatalogue = testsupport::Catalogue;

class TestQtTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchBoxContextMenu();
};

void TestQtTexts::initTestCase()
{
    QVERIFY(qttranslation::install(qApp));
}

void TestQtTexts::searchBoxContextMenu()
{
    TestCatalogue catalogue("menu");
    Menu menu;
    menu.setCatalogue(catalogue.value());
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QWindow *window = menu.windowHandle();
    QTest::mouseMove(window, QPoint(560, 480));
    auto centreOf = [&](QWidget *w) { return w->mapTo(&menu, w->rect().center()); };

    // The search screen: the pointer over the logo, a click on its button.
    MenuControls &c = menu.controls();
    QTest::mouseMove(window, centreOf(c.imgZK));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(c.imgHledat));
    QVERIFY(c.txtHledat->isVisible());

    // A right click in the box opens its menu; the person reads it and
    // closes it with Escape.
    QStringList entries;
    QTimer reader;
    reader.setInterval(20);
    connect(&reader, &QTimer::timeout, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popup || !popup->isVisible())
            return;
        reader.stop();
        for (QAction *action : popup->actions()) {
            if (!action->isSeparator())
                entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        }
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    reader.start();
    QTest::mouseMove(window, centreOf(c.txtHledat));
    QTest::mouseClick(window, Qt::RightButton, {}, centreOf(c.txtHledat));
    QTRY_VERIFY(!entries.isEmpty());
    QTRY_VERIFY(!QApplication::activePopupWidget());

    const QStringList expected{"Zpět", "Znovu", "Vyjmout", "Kopírovat", "Vložit", "Smazat", "Vybrat vše"};
    QCOMPARE(entries, expected);
}

QTEST_MAIN(TestQtTexts)
#include "test_qt_texts.moc"
