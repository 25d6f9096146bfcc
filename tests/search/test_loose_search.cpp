// The loose search through the window, on the sample catalogue: the check
// box "přibližně" on the search screen, clicked as a person clicks it,
// makes "rytiri" find the "Rytíři" rows; cleared, the same text finds
// nothing. Alt+P turns it over too, Tab reaches it before the search box,
// assistive tools see a check box with its state, and the choice holds
// while the window is open.
#include "app/focus.h"
#include "searchwindow.h"

#include <QAccessible>
#include <QCheckBox>

using namespace searchtest;

namespace {

// The window on a fresh copy of the sample catalogue, which the window
// reads only when it searches.
class SampleWindow : public SearchWindow
{
public:
    SampleWindow() : SearchWindow(QString())
    {
        if (!testsupport::copyTree(QStringLiteral(ZORVIK_SAMPLE_DATA),
                                   catalogue().path(QStringLiteral("Data"))))
            qWarning("the sample catalogue was not copied");
    }
};

} // namespace

class TestLooseSearch : public QObject
{
    Q_OBJECT

private slots:
    void clickedCheckBoxFindsWithoutDiacritics();
    void keysAndScreenReaders();
};

void TestLooseSearch::clickedCheckBoxFindsWithoutDiacritics()
{
    SampleWindow w;
    QCheckBox *box = w.c().chkPriblizne;
    QVERIFY(!box->isVisible());
    w.openSearchScreen();
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QString::fromUtf8("přibližně"));
    QCOMPARE(box->toolTip(), QString::fromUtf8("Nerozlišovat velikost písmen ani diakritiku"));
    QVERIFY(!box->isChecked());

    // Checked by a click on its square; the focus stays in the search box.
    w.setLoose(true);
    QCOMPARE(w.focused(), static_cast<QWidget *>(w.c().txtHledat));
    SEARCH(w, Disc::Casopis, QStringLiteral("rytiri"));
    QVERIFY(w.table()->isVisible());
    QVERIFY(!w.c().lblNenalezeno->isVisible());
    QStringList found = w.titlesAndSections();
    found.sort();
    QCOMPARE(found, QStringList({QString::fromUtf8("Rytíři Bílé hory|Návody"),
                                 QString::fromUtf8("Rytíři Bílé hory|Preview"),
                                 QString::fromUtf8("Rytíři Bílé hory|Recenze"),
                                 QString::fromUtf8("Rytíři Bílé hory|Tipy a triky")}));
    QCOMPARE(w.c().lblPolozek->text(), QStringLiteral("4"));

    // Cleared by a second click: the same text, exact, finds nothing.
    w.setLoose(false);
    QCOMPARE(w.focused(), static_cast<QWidget *>(w.c().txtHledat));
    w.pressEnter();
    QVERIFY(!w.table()->isVisible());
    QVERIFY(w.c().lblNenalezeno->isVisible());

    // Checked again, the disc search finds them on the CD, and in the
    // special section that its recovery searches in place of the entry
    // " speciál", which names no file.
    w.setLoose(true);
    SEARCH(w, Disc::CD, QStringLiteral("RYTIRI BILE"));
    found = w.titlesAndSections();
    found.sort();
    QCOMPARE(found, QStringList({QString::fromUtf8("Rytíři Bílé hory - hudba|Soundtracky"),
                                 QString::fromUtf8("Rytíři Bílé hory|Dema"),
                                 QString::fromUtf8("Rytíři Bílé hory|Patche")}));
}

void TestLooseSearch::keysAndScreenReaders()
{
    SampleWindow w;
    QCheckBox *box = w.c().chkPriblizne;
    // Alt+P reaches it only where it shows.
    w.key(Qt::Key_P, Qt::AltModifier);
    QVERIFY(!box->isChecked());
    w.key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(box->isVisible());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8("přibližně"));
    QCOMPARE(iface->text(QAccessible::Description),
             QString::fromUtf8("Nerozlišovat velikost písmen ani diakritiku"));
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);

    w.key(Qt::Key_P, Qt::AltModifier);
    QVERIFY(box->isChecked());
    QVERIFY(iface->state().checked);
    // Alt+P types nothing into the box that has the focus.
    QCOMPARE(w.c().txtHledat->text(), QString());

    // Shift+Tab from the box reaches the check box, framed; Space clears
    // it; Tab goes on to the box.
    QCOMPARE(w.focused(), static_cast<QWidget *>(w.c().txtHledat));
    w.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w.focused(), static_cast<QWidget *>(box));
    QCOMPARE(focus::framed(), static_cast<QWidget *>(box));
    QVERIFY(iface->state().focused);
    w.key(Qt::Key_Space);
    QVERIFY(!box->isChecked());
    w.key(Qt::Key_Space);
    QVERIFY(box->isChecked());
    w.key(Qt::Key_Tab);
    QCOMPARE(w.focused(), static_cast<QWidget *>(w.c().txtHledat));

    // The choice holds when the search screen goes and comes back.
    w.key(Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    w.key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(box->isVisible());
    QVERIFY(box->isChecked());
    w.type(QStringLiteral("zelezneho"));
    w.pressEnter();
    QVERIFY(w.table()->isVisible());
    QCOMPARE(w.c().lblPolozek->text(), QStringLiteral("4"));
    for (int r = 1; r < w.table()->Rows(); ++r)
        QVERIFY2(w.table()->TextMatrix(r, 0).contains(QString::fromUtf8("Železného")),
                 qPrintable(w.table()->TextMatrix(r, 0)));
}

QTEST_MAIN(TestLooseSearch)
#include "test_loose_search.moc"
