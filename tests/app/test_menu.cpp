// The window as a person sees it at start, and the medium tabs filling the
// section menu, driven through events on the real window.
#include "controls/Grid.h"
#include "app/Menu.h"
#include "app/inventory.h"
#include "controls/ProgressBar.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextLayout>
#include <QtTest>

class TestMenu : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, and cleanup after it, so
    // each one starts from a new window built with the "menu" argument and no state carries over
    // between tests.
    void init();
    void cleanup();
    void window();
    void inventory_data();
    void inventory();
    void captionsFitTheirLabels();
    void stacking();
    void helpTextsBreakAtTheirRunsOfSpaces_data();
    void helpTextsBreakAtTheirRunsOfSpaces();
    void optionButtonsAreOneGroup();
    void mediaAndPanelsFindTheirControls();
    void tabClickFillsMenu_data();
    void tabClickFillsMenu();
    void fewerSectionsHideTheRest();
    void tabButtonOutsideCaptionTakesNoClick();
    void menuCounts_data();
    void menuCounts();

private:
    // Finds a widget by object name anywhere below the menu window and returns null when none has
    // it; inventory checks for that, but centreOf uses the result unchecked, so names passed to
    // click must exist.
    QWidget *child(const QString &name) const { return m_w->menu().findChild<QWidget *>(name); }
    void click(const QString &name);
    QPoint centreOf(const QString &name) const;

    std::unique_ptr<testsupport::GuiWindow> m_w;
};

void TestMenu::init()
{
    m_w = std::make_unique<testsupport::GuiWindow>("menu");
}

void TestMenu::cleanup()
{
    m_w.reset();
}

// mapTo walks up through any parents, so the centre of a nested control still comes out in the
// menu window's coordinates, which is what GuiWindow::click takes.
QPoint TestMenu::centreOf(const QString &name) const
{
    QWidget *w = child(name);
    return w->mapTo(&m_w->menu(), w->rect().center());
}

void TestMenu::click(const QString &name)
{
    // The click goes to a point, not to the widget, so whatever lies on top there receives it;
    // this is how the stacking order is put to the test.
    m_w->click(centreOf(name));
}

void TestMenu::window()
{
    QCOMPARE(m_w->menu().windowTitle(), QString::fromUtf8("Zorvik - Databáze"));
    QCOMPARE(m_w->menu().size(), QSize(575, 498));
    // A minimum equal to the maximum keeps the window from being resized.
    QCOMPARE(m_w->menu().minimumSize(), m_w->menu().maximumSize());
    // An ordinary top-level window (in the task bar), not a tool window.
    QCOMPARE(m_w->menu().windowType(), Qt::Window);
    QVERIFY(!m_w->menu().parentWidget());
    QVERIFY(!(m_w->menu().windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(m_w->menu().windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_w->menu().windowIcon().isNull());
    const QList<QSize> iconSizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    // QList comparison is ordered, so the icon must list its sizes smallest first.
    QCOMPARE(m_w->menu().windowIcon().availableSizes(), iconSizes);
}

static QRect px(int left, int top, int width, int height)
{
    // Divides by 15 and rounds to the nearest whole number for non-negative input: 7 gives 14/15 =
    // 0, 8 gives 15/15 = 1, and 1440 gives 1447/15 = 96.
    auto p = [](int t) { return (t + 7) / 15; };
    return QRect(p(left), p(top), p(width), p(height));
}

// Every control of the window's control list, each member of a control
// array too: where it lies, whether it shows at start, and its caption,
// colour and alignment.
void TestMenu::inventory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<uint>("color");
    QTest::addColumn<int>("align"); // horizontal alignment of a caption

    for (const ControlSpec &s : WindowControls) {
        // Only these kinds have a caption to check; every other kind gets an empty caption column,
        // which inventory does not read for them.
        const bool captioned =
            s.kind == ControlKind::Label || s.kind == ControlKind::Option || s.kind == ControlKind::CheckBox;
        const int align = s.align == ControlAlign::Right    ? int(Qt::AlignRight)
                          : s.align == ControlAlign::Center ? int(Qt::AlignHCenter)
                                                            : int(Qt::AlignLeft);
        // A count of 0 means a single control and runs once with i = 0; a count of n runs over the
        // array members 1 to n. Each member after the first moves down by pitch, so with top 100
        // and pitch 300 members 1, 2 and 3 start at 100, 400 and 700 before px converts them;
        // max(i - 1, 0) keeps i = 0 at the top itself.
        for (int i = s.count ? 1 : 0; i <= s.count; ++i) {
            const QString name = s.objectName(i);
            const QString caption = captioned ? s.text(i) : QString();
            // Each row takes its name from the object name, so two controls with the same name
            // would give two rows with the same name.
            QTest::newRow(qPrintable(name))
                << name << px(s.left, s.top + s.pitch * std::max(i - 1, 0), s.width, s.height) << s.shown
                << caption << uint(s.color) << align;
        }
    }
}

void TestMenu::inventory()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);
    QFETCH(QString, caption);
    QFETCH(uint, color);
    QFETCH(int, align);
    QWidget *w = child(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), geometry);
    // isVisibleTo the parent tests the control's own shown flag, so the result does not depend on
    // whether the window itself is on screen.
    QCOMPARE(w->isVisibleTo(w->parentWidget()), shown);
    // The casts are tried in order and only the first one that matches is checked.
    if (auto *label = qobject_cast<Caption *>(w)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->foreColor(), quint32(color));
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), align);
        QVERIFY(label->font().bold());
        QVERIFY(label->wordWrap());
    } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
        QCOMPARE(option->text(), caption);
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        QCOMPARE(box->text(), caption);
    } else if (auto *picture = qobject_cast<Picture *>(w)) {
        // A picture control is exactly the size of its picture; panels are
        // larger than theirs and cut it.
        if (!name.startsWith("pic")) {
            QCOMPARE(picture->picture().size(), geometry.size());
        }
    }
}

void TestMenu::captionsFitTheirLabels()
{
    // Each non-empty caption is word-wrapped at its label's width in a rectangle 10000 high, so
    // the wrapped text may take as many lines as it needs; the label must then hold both the
    // height and the width of the result.
    for (Caption *label : m_w->menu().findChildren<Caption *>()) {
        if (label->text().isEmpty())
            continue;
        const QFontMetrics fm(label->font());
        const QRect need = fm.boundingRect(QRect(0, 0, label->width(), 10000),
                                           Qt::TextWordWrap | int(label->alignment()), label->text());
        QVERIFY2(need.height() <= label->height() && need.width() <= label->width(),
                 qPrintable(label->objectName() + ": " + label->text()));
    }
    // The Czech letters of the captions are drawn by the font itself.
    QVERIFY(QFontMetrics(m_w->menu().controls().lblPolozeks->font()).inFontUcs4(U'ž'));
}

void TestMenu::stacking()
{
    // Front-to-back order: the widget that hit-testing finds at a point.
    MenuControls &c = m_w->menu().controls();
    // These controls are hidden at start, and childAt does not report hidden widgets, so they are
    // shown before their places are tested.
    for (QWidget *w : std::initializer_list<QWidget *>{c.lblCasopis, c.imgCasopis2, c.imgHledat, c.imgI2})
        w->show();
    auto top = [&](QWidget *w) { return m_w->menu().childAt(w->mapTo(&m_w->menu(), w->rect().center())); };
    QCOMPARE(top(c.lblCasopis), c.lblCasopis); // caption in front of its buttons
    QCOMPARE(top(c.imgCasopis1), c.lblCasopis);
    // A point just inside the corner is used, away from the caption that covers the button's
    // centre.
    QCOMPARE(m_w->menu().childAt(c.imgCasopis2->geometry().topLeft() + QPoint(2, 2)),
             c.imgCasopis2);             // lit over normal
    QCOMPARE(top(c.imgZK), c.imgHledat); // search button over the logo
    QCOMPARE(m_w->menu().childAt(c.imgI2->geometry().topLeft() + QPoint(1, 1)), c.imgI2);
    // The first, a middle and the last member of the menu arrays, each shown first; near its
    // corner the lit image must lie over the normal one.
    for (int i : {1, 7, 14}) {
        c.lbl[i]->show();
        c.img1[i]->show();
        c.img2[i]->show();
        QCOMPARE(top(c.lbl[i]), c.lbl[i]);
        QCOMPARE(m_w->menu().childAt(c.img1[i]->geometry().topLeft() + QPoint(1, 1)), c.img2[i]);
    }
    c.picInformace->show();
    // The count line shows on the search box background, the ENTER hint in front of it.
    for (QWidget *w :
         std::initializer_list<QWidget *>{c.obrHledat, c.lblPolozeks, c.lblPolozek, c.lblNapoveda})
        w->show();
    QCOMPARE(m_w->menu().childAt(c.lblPolozeks->geometry().topLeft() + QPoint(2, 2)), c.lblPolozeks);
    QCOMPARE(m_w->menu().childAt(c.lblPolozek->geometry().topRight() + QPoint(0, 1)), c.lblPolozek);
    QCOMPARE(top(c.lblNapoveda), c.lblNapoveda);
    // The point may land on a child of the panel rather than on the panel itself, so either
    // counts.
    QWidget *hit = top(c.Seznam); // panels in front of the tables
    QVERIFY(hit == c.picInformace || c.picInformace->isAncestorOf(hit));
}

void TestMenu::helpTextsBreakAtTheirRunsOfSpaces_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("lineStarts");
    QTest::newRow("Label11") << "Label11" << QStringList{"Pokud", "z vybrané", "malé"};
    QTest::newRow("Label9") << "Label9" << QStringList{"Pro", "Stačí", "a program", "Např:"};
}

void TestMenu::helpTextsBreakAtTheirRunsOfSpaces()
{
    // The runs of spaces in the help texts push the next words onto a new
    // line, and every line fits the label's height.
    QFETCH(QString, label);
    QFETCH(QStringList, lineStarts);
    auto *caption = m_w->menu().findChild<Caption *>(label);
    // The layout wraps at the label's width as the label does; each line is trimmed so that the
    // runs of spaces at a break do not hide the word that starts the next line.
    QTextLayout layout(caption->text(), caption->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList starts;
    qreal height = 0;
    // createLine returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(caption->width());
        starts << caption->text().mid(line.textStart(), line.textLength()).trimmed();
        height += line.height();
    }
    layout.endLayout();
    QCOMPARE(starts.size(), lineStarts.size());
    for (int i = 0; i < starts.size(); ++i)
        QVERIFY2(starts.at(i).startsWith(lineStarts.at(i)), qPrintable(starts.at(i)));
    QVERIFY(height <= caption->height());
}

void TestMenu::optionButtonsAreOneGroup()
{
    MenuControls &c = m_w->menu().controls();
    QVERIFY(c.optCasopis->isChecked());
    c.optCasopis->show();
    c.optCD->show();
    c.optDVD->show();
    // The click lands 25 pixels left of the DVD option's centre; the assertions after it check
    // that choosing DVD unchecks the other two, so the three options behave as one exclusive
    // group.
    QTest::mouseClick(m_w->menu().windowHandle(), Qt::LeftButton, {}, centreOf("optDVD") - QPoint(25, 0));
    QVERIFY(c.optDVD->isChecked());
    QVERIFY(!c.optCasopis->isChecked());
    QVERIFY(!c.optCD->isChecked());
}

// Each row of the media and panel tables names controls of the window's
// control list: a name typed wrong would leave the window without them.
// A tab's caption is its medium's name in lower case, as --help and
// zorvik-search say it.
void TestMenu::mediaAndPanelsFindTheirControls()
{
    MenuControls &c = m_w->menu().controls();
    for (Medium m : Media) {
        const QString caption = Index::mediumName(m).toLower();
        // A null pointer here would crash the comparisons below, so all three are checked first
        // and the failure names the caption.
        QVERIFY2(c.tab(m).caption && c.tab(m).light && c.tab(m).option, qPrintable(caption));
        QCOMPARE(c.tab(m).caption->text(), caption);
        QCOMPARE(c.tab(m).option->text(), caption);
    }
    for (const MenuControls::PanelControls &p : c.panels)
        QVERIFY2(p.pane && p.letter && p.light && p.intro, panelRow(p.panel)->control);
}

void TestMenu::tabClickFillsMenu_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("zdroj");
    QTest::addColumn<QString>("koren");
    QTest::newRow("časopis") << "lblCasopis"
                             << QStringList{" Recenze",  " Preview",   " Návody", " Tipy a triky",
                                            " Hardware", " Rozhovory", " speciál"}
                             << "Casopis"
                             << "Časopis";
    // Names in other letter case in the index; a missing Sekce2 gives a lone blank.
    QTest::newRow("cd") << "lblCD" << QStringList{" Dema", " ", " Plné hry"} << "CD"
                        << "CD";
}

void TestMenu::tabClickFillsMenu()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, captions);
    QFETCH(QString, zdroj);
    QFETCH(QString, koren);
    MenuControls &c = m_w->menu().controls();
    // A second click on the same tab must give the same result, so every check below runs twice.
    for (int pass = 0; pass < 2; ++pass) { // a second click reads the index again, same result
        click(tab);
        for (int i = 1; i <= 14; ++i) {
            const bool shown = i <= captions.size();
            QCOMPARE(c.lbl[i]->isVisible(), shown);
            QCOMPARE(c.img1[i]->isVisible(), shown);
            // The lit image of an entry stays hidden after a tab click; only the entry's caption
            // and normal image show.
            QVERIFY(!c.img2[i]->isVisible());
            if (shown)
                QCOMPARE(c.lbl[i]->text(), captions.at(i - 1));
        }
        QCOMPARE(m_w->menu().browseState().Zdroj, zdroj);
        QCOMPARE(m_w->menu().browseState().Koren, koren);
        // A tab click resets the section number to 0.
        QCOMPARE(m_w->menu().browseState().CisloSekce, qint16(0));
    }
}

void TestMenu::fewerSectionsHideTheRest()
{
    MenuControls &c = m_w->menu().controls();
    // Časopis shows seven entries, so the later click on CD, which has three, must hide entries 4
    // to 14.
    click("lblCasopis");
    QVERIFY(c.lbl[7]->isVisible());
    click("lblCD");
    for (int i = 4; i <= 14; ++i) {
        QVERIFY(!c.lbl[i]->isVisible());
        QVERIFY(!c.img1[i]->isVisible());
    }
    // Hiding an entry leaves its text as it was, so entry 7 still holds Časopis's last caption.
    QCOMPARE(c.lbl[7]->text(), QString::fromUtf8(" speciál")); // hidden entries keep their captions
}

void TestMenu::tabButtonOutsideCaptionTakesNoClick()
{
    MenuControls &c = m_w->menu().controls();
    // A point 3 pixels inside the button's corner; the childAt check proves it lies on the button
    // and not on the caption, so the click reaches the button alone.
    const QPoint onRim = c.imgCasopis1->geometry().topLeft() + QPoint(3, 3);
    QCOMPARE(m_w->menu().childAt(onRim), static_cast<QWidget *>(c.imgCasopis1));
    QTest::mouseMove(m_w->menu().windowHandle(), onRim);
    QTest::mouseClick(m_w->menu().windowHandle(), Qt::LeftButton, {}, onRim);
    // Neither the menu nor the browse state changes, so only a click on the caption opens a tab.
    QVERIFY(!c.lbl[1]->isVisible());
    QVERIFY(m_w->menu().browseState().Zdroj.isEmpty());
}

void TestMenu::menuCounts_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << QByteArray("Pocet sekci=0\r\n") << 0;
    QTest::newRow("missing") << QByteArray() << 0;
    QTest::newRow("not a number") << QByteArray("Pocet sekci=3x\r\n") << 0;
    QTest::newRow("below 0") << QByteArray("Pocet sekci=-1\r\n") << 0;
    QTest::newRow("blanks around") << QByteArray("Pocet sekci= 3 \r\n") << 3;
    QTest::newRow("20 shows 14") << QByteArray("Pocet sekci=20\r\n") << 14;
    QTest::newRow("huge shows 14") << QByteArray("Pocet sekci=99999999999\r\n") << 14;
}

void TestMenu::menuCounts()
{
    QFETCH(QByteArray, count);
    QFETCH(int, shown);
    MenuControls &c = m_w->menu().controls();
    // Časopis shows seven entries first, so each row proves that DVD's count both shows and hides
    // entries.
    click("lblCasopis"); // 7 entries first
    // The index gets a DVD section with the row's count line and a 14th entry, so a count capped
    // at 14 has a caption to show.
    m_w->catalogue().write("Data/Sekce.ini", "[DVD]\r\n" + count + "Sekce14=Posledn\xED\r\n");
    click("lblDVD");
    for (int i = 1; i <= 14; ++i)
        QCOMPARE(c.lbl[i]->isVisible(), i <= shown);
    if (shown == 14)
        QCOMPARE(c.lbl[14]->text(), QString::fromUtf8(" Poslední"));
    QCOMPARE(m_w->menu().browseState().Zdroj, QString("DVD"));
}

QTEST_MAIN(TestMenu)
#include "test_menu.moc"
