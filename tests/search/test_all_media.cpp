// Every medium at once and the way forward after a miss, through the
// window on the sample catalogue, driven by clicks and keys: the check box
// "všechna média" beside "přibližně" makes one table of the magazine's and
// the discs' rows with the medium in the section cell; after a miss, the
// links below "Nenalezeno!" search loosely, in another medium or for a
// title close to the text.
#include "app/focus.h"
#include "core/CatalogueSearch.h"
#include "searchwindow.h"

#include <QAccessible>
#include <QCheckBox>

using namespace searchtest;

namespace {

class SampleWindow : public SearchWindow
{
public:
    SampleWindow() : SearchWindow(QString())
    {
        if (!testsupport::copyTree(QStringLiteral(ZORVIK_SAMPLE_DATA),
                                   catalogue().path(QStringLiteral("Data"))))
            qWarning("the sample catalogue was not copied");
    }

    // Types text into the box and presses Enter, whatever is chosen.
    void searchFor(const QString &text)
    {
        if (!c().txtHledat->isVisible())
            openSearchScreen();
        click(c().txtHledat);
        clearBox();
        type(text);
        pressEnter();
    }

    QString announced()
    {
        QWidget *announcement = menu().findChild<QWidget *>(QStringLiteral("announcement"));
        QAccessibleInterface *iface =
            announcement ? QAccessible::queryAccessibleInterface(announcement) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    // The way forward below "Nenalezeno!": the shown pieces' captions.
    QStringList offer()
    {
        QStringList pieces;
        for (size_t i = 1; i < c().lblNabidka.size(); ++i) {
            if (c().lblNabidka[i]->isVisible())
                pieces << c().lblNabidka[i]->text();
        }
        return pieces;
    }

    Caption *piece(const QString &text)
    {
        for (size_t i = 1; i < c().lblNabidka.size(); ++i) {
            if (c().lblNabidka[i]->isVisible() && c().lblNabidka[i]->text() == text)
                return c().lblNabidka[i];
        }
        return nullptr;
    }
};

// The rows of a listing of each medium alone, summed.
qint64 listedAlone(const ::Catalogue &catalogue)
{
    qint64 rows = 0;
    for (Medium m : Media) {
        RowStore store;
        store.setCols(searchcore::ResultColumns);
        searchcore::ListingObserver observer;
        searchcore::listMedium(catalogue, m, store, observer);
        rows += store.rows() - 1;
    }
    return rows;
}

} // namespace

class TestAllMedia : public QObject
{
    Q_OBJECT

private slots:
    void checkBoxBesideTheLooseOne();
    void oneTableOfEveryMedium();
    void keysAndScreenReaders();
    void wayForward_data();
    void wayForward();
    void wayForwardByKeys();
    void badInputOffersNothing_data();
    void badInputOffersNothing();
};

void TestAllMedia::checkBoxBesideTheLooseOne()
{
    SampleWindow w;
    QCheckBox *all = w.c().chkVsechnaMedia;
    QCheckBox *loose = w.c().chkPriblizne;
    QVERIFY(!all->isVisible());
    w.openSearchScreen();
    QVERIFY(all->isVisible());
    QCOMPARE(all->text(), QString::fromUtf8("všechna média"));
    QVERIFY(!all->isChecked());
    // On the same strip, of the same height, left of "přibližně" and
    // clear of it and of the search box below.
    QCOMPARE(all->y(), loose->y());
    QCOMPARE(all->height(), loose->height());
    QVERIFY(all->geometry().right() < loose->x());
    QVERIFY(all->geometry().bottom() < w.c().txtHledat->y());
    QCOMPARE(all->font(), loose->font());
    QCOMPARE(all->palette().color(QPalette::WindowText), loose->palette().color(QPalette::WindowText));
    // A click on its square checks it; the focus stays in the search box.
    w.setAllMedia(true);
    QCOMPARE(w.focused(), static_cast<QWidget *>(w.c().txtHledat));
    QVERIFY(!loose->isChecked());
}

void TestAllMedia::oneTableOfEveryMedium()
{
    SampleWindow w;
    w.setAllMedia(true);
    if (QTest::currentTestFailed())
        return;
    w.searchFor(QStringLiteral("Mafia"));
    QVERIFY(w.table()->isVisible());
    QCOMPARE(w.row(0), QStringList({QString::fromUtf8("Název:"), QString::fromUtf8("Číslo ZK:"),
                                    QString::fromUtf8("Strana / verze:"), QString::fromUtf8("Sekce:")}));
    const QStringList rows = w.dataRows();
    // The magazine's review and preview, the discs' demo and patches.
    for (const char *row :
         {"Mafia|9/2002|36|časopis > Recenze", "Mafia|3/2002|18|časopis > Preview",
          "Mafia|7/2002|MP demo|cd > Dema", "Mafia|11/2002|1.1|cd > Patche", "Mafia|2/2003|1.2|dvd > Patche",
          "Mafia - hlavní motiv|10/2002||cd > Soundtracky"})
        QVERIFY2(rows.contains(QString::fromUtf8(row)), row);
    // Titles in order; the same title in the media's order.
    QString lastTitle;
    int lastMedium = -1;
    for (int r = 1; r < w.table()->Rows(); ++r) {
        const QString title = w.table()->TextMatrix(r, 0);
        const QString section = w.table()->TextMatrix(r, 3);
        const int medium = section.startsWith(QString::fromUtf8("časopis > ")) ? 0
                           : section.startsWith(QStringLiteral("cd > "))       ? 1
                                                                               : 2;
        QVERIFY2(section.startsWith(QStringLiteral("dvd > ")) || medium < 2, qPrintable(section));
        if (title == lastTitle)
            QVERIFY2(medium >= lastMedium, qPrintable(title));
        lastTitle = title;
        lastMedium = medium;
    }
    // The count of all of them, announced as found in every medium.
    const qint64 total = w.table()->Rows() - 1;
    QCOMPARE(total, qint64(19));
    QCOMPARE(w.c().lblPolozeks->text(), QString::fromUtf8("Nalezeno položek:"));
    QCOMPARE(w.c().lblPolozek->text(), QString::number(total));
    QCOMPARE(w.announced(), QString::fromUtf8("Nalezeno 19 položek ve všech médiích"));

    // A lone "*" lists the three media.
    w.searchFor(QStringLiteral("*"));
    QVERIFY(w.table()->isVisible());
    QCOMPARE(w.c().lblPolozeks->text(), QString::fromUtf8("Celkem položek:"));
    QCOMPARE(qint64(w.table()->Rows() - 1), listedAlone(*w.catalogue().value()));
    QCOMPARE(w.table()->TextMatrix(0, 2), QString::fromUtf8("Strana / verze:"));

    // Cleared, the option button chooses the medium again.
    w.setAllMedia(false);
    w.searchFor(QStringLiteral("Mafia"));
    QCOMPARE(w.table()->TextMatrix(0, 2), QString::fromUtf8("Strana:"));
    for (int r = 1; r < w.table()->Rows(); ++r)
        QVERIFY(!w.table()->TextMatrix(r, 3).contains(QLatin1Char('>')));
}

void TestAllMedia::keysAndScreenReaders()
{
    SampleWindow w;
    QCheckBox *all = w.c().chkVsechnaMedia;
    w.key(Qt::Key_V, Qt::AltModifier);
    QVERIFY(!all->isChecked());
    w.key(Qt::Key_F, Qt::ControlModifier);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(all);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8("všechna média"));
    w.key(Qt::Key_V, Qt::AltModifier);
    QVERIFY(all->isChecked());
    QCOMPARE(w.c().txtHledat->text(), QString());
    // Shift+Tab from the box: "přibližně", then "všechna média".
    QCOMPARE(w.focused(), static_cast<QWidget *>(w.c().txtHledat));
    w.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w.focused(), static_cast<QWidget *>(w.c().chkPriblizne));
    w.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w.focused(), static_cast<QWidget *>(all));
    QCOMPARE(focus::framed(), static_cast<QWidget *>(all));
    w.key(Qt::Key_Space);
    QVERIFY(!all->isChecked());
    w.key(Qt::Key_Space);
    QVERIFY(all->isChecked());
    // The choice holds while the window is open.
    w.key(Qt::Key_Escape);
    QVERIFY(!all->isVisible());
    w.key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(all->isChecked());
}

void TestAllMedia::wayForward_data()
{
    QTest::addColumn<bool>("loose");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("offer"); // the pieces below "Nenalezeno!"
    QTest::addColumn<QString>("link");      // the one clicked
    QTest::addColumn<QString>("spoken");    // in the announcement of the miss
    QTest::addColumn<QString>("box");       // the text searched after the click
    QTest::addColumn<QString>("checked");   // the control checked by the click
    QTest::addColumn<int>("rows");          // what it then finds

    QTest::newRow("the loose search finds")
        << false << "doom" << QStringList{QString::fromUtf8("Přibližně: 4 položky")}
        << QString::fromUtf8("Přibližně: 4 položky") << QString::fromUtf8("Přibližně 4 položky") << "doom"
        << "chkPriblizne" << 4;
    QTest::newRow("other media have rows")
        << false << "Lost Heaven" << QStringList{"Na cd: 1", ",", "na dvd: 1"} << "na dvd: 1"
        << "Na dvd 1 položka"
        << "Lost Heaven"
        << "optDVD" << 1;
    QTest::newRow("a misspelt title")
        << true << "mafa" << QStringList{QString::fromUtf8("Možná jste hledali:"), "Mafia"} << "Mafia"
        << QString::fromUtf8("Možná jste hledali Mafia") << "Mafia"
        << "chkPriblizne" << 5;
}

void TestAllMedia::wayForward()
{
    QFETCH(bool, loose);
    QFETCH(QString, text);
    QFETCH(QStringList, offer);
    QFETCH(QString, link);
    QFETCH(QString, spoken);
    QFETCH(QString, box);
    QFETCH(QString, checked);
    QFETCH(int, rows);

    SampleWindow w;
    w.setLoose(loose);
    if (QTest::currentTestFailed())
        return;
    SEARCH(w, Disc::Casopis, text);
    QVERIFY(!w.table()->isVisible());
    Caption *notFound = w.c().lblNenalezeno;
    QVERIFY(notFound->isVisible());
    QCOMPARE(notFound->text(), QStringLiteral("Nenalezeno!"));
    QCOMPARE(w.offer().mid(0, offer.size()), offer);
    QVERIFY2(w.announced().contains(spoken), qPrintable(w.announced()));

    // Below "Nenalezeno!", in its font: links white, the text between them
    // as "Nenalezeno!" is.
    Caption *target = w.piece(link);
    QVERIFY(target);
    for (size_t i = 1; i < w.c().lblNabidka.size(); ++i) {
        Caption *piece = w.c().lblNabidka[i];
        if (!piece->isVisible())
            continue;
        QVERIFY(piece->y() >= notFound->y() + notFound->height());
        QVERIFY(piece->x() >= notFound->x() && piece->geometry().right() <= notFound->geometry().right());
        QCOMPARE(piece->font(), notFound->font());
        const bool isLink = piece->focusPolicy() != Qt::NoFocus;
        QCOMPARE(piece->foreColor(), isLink ? VbColor::White : notFound->foreColor());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(piece);
        if (isLink)
            QCOMPARE(iface->role(), QAccessible::Link);
    }

    w.click(target);
    testsupport::settle();
    QCOMPARE(w.c().txtHledat->text(), box);
    auto *control = w.menu().findChild<QAbstractButton *>(checked);
    QVERIFY(control && control->isChecked());
    QVERIFY(w.table()->isVisible());
    QVERIFY(!notFound->isVisible());
    QVERIFY(w.offer().isEmpty());
    QCOMPARE(w.table()->Rows() - 1, rows);
}

void TestAllMedia::wayForwardByKeys()
{
    SampleWindow w;
    SEARCH(w, Disc::Casopis, QStringLiteral("doom"));
    Caption *link = w.piece(QString::fromUtf8("Přibližně: 4 položky"));
    QVERIFY(link);
    // Tab from the box passes the option buttons and reaches the link.
    QWidget *before = nullptr;
    for (int i = 0; i < 6 && w.focused() != link; ++i) {
        before = w.focused();
        w.key(Qt::Key_Tab);
    }
    QCOMPARE(w.focused(), static_cast<QWidget *>(link));
    QVERIFY(before);
    QCOMPARE(focus::framed(), static_cast<QWidget *>(link));
    w.key(Qt::Key_Return);
    testsupport::settle();
    QVERIFY(w.c().chkPriblizne->isChecked());
    QVERIFY(w.table()->isVisible());
    QCOMPARE(w.table()->Rows() - 1, 4);

    // Space follows a link too: "Na cd" after a miss on the magazine.
    w.setLoose(false);
    SEARCH(w, Disc::Casopis, QStringLiteral("Lost Heaven"));
    Caption *cd = w.piece(QStringLiteral("Na cd: 1"));
    QVERIFY(cd);
    for (int i = 0; i < 8 && w.focused() != cd; ++i)
        w.key(Qt::Key_Tab);
    QCOMPARE(w.focused(), static_cast<QWidget *>(cd));
    w.key(Qt::Key_Space);
    testsupport::settle();
    QVERIFY(w.c().optCD->isChecked());
    QCOMPARE(w.table()->Rows() - 1, 1);
}

void TestAllMedia::badInputOffersNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ten thousand characters") << QString(10000, QLatin1Char('x'));
    QTest::newRow("only marks") << QString(6, QChar(0x0301));
    QTest::newRow("outside windows-1250") << QStringLiteral("ダンジョン");
    QTest::newRow("under four letters") << QStringLiteral("mfa");
}

void TestAllMedia::badInputOffersNothing()
{
    QFETCH(QString, text);
    SampleWindow w;
    w.setAllMedia(true);
    if (QTest::currentTestFailed())
        return;
    w.openSearchScreen();
    w.c().txtHledat->setText(text); // typed key by key, ten thousand would take minutes
    w.pressEnter();
    QVERIFY(w.c().lblNenalezeno->isVisible());
    QVERIFY(!w.table()->isVisible());
    QVERIFY(w.offer().isEmpty());
}

QTEST_MAIN(TestAllMedia)
#include "test_all_media.moc"
