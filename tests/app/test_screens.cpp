// The screens the window switches between and its hover feedback, driven
// by mouse moves and clicks into the real window.
#include "controls/Grid.h"
#include "app/Menu.h"
#include "controls/ProgressBar.h"
#include "app/weblink.h"
#include "screens/screens.h"
#include "screens/hover_cases.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// What each switching click does with a control: 'S' shown, 'H' hidden,
// '-' left as it was. Columns: click on lblI, on lblH, on imgHledat.
struct ScreenRow
{
    const char *control;
    const char *effect;
};

const ScreenRow screenTable[] = {
    {"picInformace", "SHH"},  {"picNapoveda", "HSH"}, {"Seznam", "HHH"},      {"Hledat", "HH-"},
    {"lblNenalezeno", "HH-"}, // stands in the results table's place
    {"txtHledat", "HHS"},     {"optCasopis", "HHS"},  {"optCD", "HHS"},       {"optDVD", "HHS"},
    {"lblHledany", "HHS"},    {"obrHledat", "HHS"},   {"lblNapoveda", "HHS"}, {"imgNadpis", "HHH"},
    {"lblCesta", "HHH"},      {"lblPolozeks", "HHH"}, {"lblPolozek", "HHH"},  {"Bar", "---"},
    {"lbl(1)", "HH-"},        {"lbl(2)", "HH-"},      {"lbl(7)", "HH-"},      {"lbl(14)", "HH-"},
    {"img1(1)", "HH-"},       {"img1(7)", "HH-"},     {"img2(2)", "HH-"},     {"imgZK", "---"},
    {"imgHledat", "---"},     {"lblI", "---"},        {"lblH", "---"},        {"imgI1", "---"},
    {"imgH1", "---"},         {"imgI2", "---"},       {"imgH2", "---"},       {"lblCasopis", "---"},
    {"lblCD", "---"},         {"lblDVD", "---"},      {"imgCasopis1", "---"}, {"imgCD1", "---"},
    {"imgDVD1", "---"},       {"imgCasopis2", "---"}, {"imgCD2", "---"},      {"imgDVD2", "---"},
};

// Every highlight picture and every caption that hover colours.
const QStringList highlightPictures = [] {
    QStringList names{"imgCasopis2", "imgCD2", "imgDVD2", "imgI2", "imgH2", "imgHledat"};
    for (int i = 1; i <= 14; ++i)
        names << QString("img2(%1)").arg(i);
    return names;
}();
const QStringList hoverCaptions = [] {
    QStringList names{"lblCasopis", "lblCD", "lblDVD"};
    for (int i = 1; i <= 14; ++i)
        names << QString("lbl(%1)").arg(i);
    return names;
}();

// A point of the window that no control covers on any screen.
const QPoint bareSurface(5, 5);

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void switchingClicks_data();
    void switchingClicks();
    void menuComesBackOnlyThroughATab_data();
    void menuComesBackOnlyThroughATab();
    void hover_data();
    void hover();
    void bareSurfaceClearsEveryHighlight();
    void webLinkColour();
    void searchButtonOverTheLogo();
    void picturesAroundCaptionsTakeNoClick_data();
    void picturesAroundCaptionsTakeNoClick();
    void optionClickReturnsFocusToTheBox_data();
    void optionClickReturnsFocusToTheBox();
    void searchScreenControlsAsDrawn();
    void webLinkOpensTheAddress();

private:
    MenuControls &c() { return m_w->menu().controls(); }
    QWidget *child(const QString &name) const;
    QPoint pointOn(const QString &where) const;
    void moveTo(const QString &where);
    void clickAt(const QString &where);
    void click(const QString &where);
    void reachState(const QString &state);

    std::unique_ptr<testsupport::GuiWindow> m_w;
    QList<QUrl> m_opened;
};

void TestScreens::init()
{
    m_opened.clear();
    weblink::setOpener([this](const QUrl &url) { m_opened << url; });
    m_w = std::make_unique<testsupport::GuiWindow>("sections");
}

void TestScreens::cleanup()
{
    m_w.reset();
    weblink::setOpener([](const QUrl &) {}); // never a real browser from a test
}

QWidget *TestScreens::child(const QString &name) const
{
    return m_w->menu().findChild<QWidget *>(name);
}

// "name" is the centre of a control; "name:rim" a point of a picture near
// its top-left corner, outside the caption that lies on it.
QPoint TestScreens::pointOn(const QString &where) const
{
    if (where == "bare")
        return bareSurface;
    const QStringList parts = where.split(':');
    QWidget *w = child(parts.at(0));
    if (!w)
        return QPoint(-1, -1);
    const QPoint local = parts.size() > 1 ? QPoint(2, 2) : w->rect().center();
    return w->mapTo(&m_w->menu(), local);
}

void TestScreens::moveTo(const QString &where)
{
    QTest::mouseMove(m_w->menu().windowHandle(), pointOn(where));
}

void TestScreens::clickAt(const QString &where)
{
    m_w->clickHere(pointOn(where));
}

void TestScreens::click(const QString &where)
{
    moveTo(where);
    clickAt(where);
}

// States a person reaches from the start screen.
void TestScreens::reachState(const QString &state)
{
    if (state == "start")
        return;
    if (state == "information") {
        click("lblI");
        return;
    }
    if (state == "help") {
        click("lblH");
        return;
    }
    // A section open under a filled menu, an entry under the pointer.
    click("lblCasopis");
    click("lbl(1)");
    moveTo("lbl(2)");
    if (state == "search") {
        moveTo("imgZK");
        click("imgHledat");
        QTest::keyClicks(c().txtHledat, "Doom");
        QTest::keyClick(c().txtHledat, Qt::Key_Return);
        testsupport::settle();
        c().Hledat->show(); // the results as a finished search leaves them
    }
}

void TestScreens::switchingClicks_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("column");
    const char *targets[] = {"lblI", "lblH", "imgHledat"};
    for (const char *state : {"start", "section", "search", "information", "help"}) {
        for (int col = 0; col < 3; ++col)
            QTest::addRow("%s, click on %s", state, targets[col]) << state << targets[col] << col;
    }
}

void TestScreens::switchingClicks()
{
    QFETCH(QString, state);
    QFETCH(QString, target);
    QFETCH(int, column);
    reachState(state);
    if (target == "imgHledat")
        moveTo("imgZK"); // the search button shows over the logo first
    moveTo(target);

    QHash<QString, bool> before;
    for (const ScreenRow &row : screenTable) {
        QWidget *w = child(row.control);
        QVERIFY2(w, row.control);
        before.insert(row.control, w->isVisible());
    }
    clickAt(target);

    for (const ScreenRow &row : screenTable) {
        const QWidget *w = child(row.control);
        const char effect = row.effect[column];
        const bool expected = effect == 'S' ? true : effect == 'H' ? false : before.value(row.control);
        QVERIFY2(w->isVisible() == expected,
                 qPrintable(QString("%1 should be %2").arg(row.control, expected ? "shown" : "hidden")));
    }
    if (column < 2) {
        for (int i = 1; i <= 14; ++i)
            QCOMPARE(c().lbl[i]->foreColor(), VbColor::White);
    } else {
        QVERIFY(c().txtHledat->hasFocus());
    }
}

// After the information or help screen the menu is gone; a tab click brings
// it back with every caption white.
void TestScreens::menuComesBackOnlyThroughATab_data()
{
    QTest::addColumn<QString>("letter");
    QTest::newRow("information") << "lblI";
    QTest::newRow("help") << "lblH";
}

void TestScreens::menuComesBackOnlyThroughATab()
{
    QFETCH(QString, letter);
    click("lblCasopis");
    moveTo("lbl(2)");
    QCOMPARE(c().lbl[2]->foreColor(), VbColor::Hover);
    click(letter);
    for (int i = 1; i <= 14; ++i) {
        QVERIFY(!c().lbl[i]->isVisible());
        QVERIFY(!c().img1[i]->isVisible());
        QVERIFY(!c().img2[i]->isVisible());
    }
    moveTo("lblCD");
    moveTo("imgZK");
    for (int i = 1; i <= 14; ++i)
        QVERIFY(!c().lbl[i]->isVisible());
    click("lblCasopis");
    for (int i = 1; i <= 7; ++i) {
        QVERIFY(c().lbl[i]->isVisible());
        QCOMPARE(c().lbl[i]->foreColor(), VbColor::White);
        QVERIFY(!c().img2[i]->isVisible());
    }
}

void TestScreens::hover_data()
{
    hovercases::add();
    // The button rim around a caption keeps its highlight.
    QTest::newRow("tab rim") << QStringList{"lblCD", "imgCD2:rim"} << QStringList{"imgCD2"}
                             << QStringList{"lblCD"};
    QTest::newRow("entry rim") << QStringList{"lbl(4)", "img2(4):rim"} << QStringList{"img2(4)"}
                               << QStringList{"lbl(4)"};
    QTest::newRow("round button rim")
        << QStringList{"lblH", "imgH2:rim"} << QStringList{"imgH2"} << QStringList{};
    // Moves over pictures without a handler of their own change nothing.
    QTest::newRow("normal buttons") << QStringList{"lbl(3)", "bare", "imgDVD1:rim", "img1(6):rim",
                                                   "imgI1:rim"}
                                    << QStringList{} << QStringList{};
    // Enter or Space on a tab or entry that has the focus chooses it too.
    QTest::newRow("Enter on a focused tab")
        << QStringList{"key:Tab", "key:Tab", "key:Return"} << QStringList{"imgCD2"} << QStringList{"lblCD"};
    QTest::newRow("Space on a focused entry")
        << QStringList{"key:Tab", "key:Tab", "key:Tab", "key:Tab", "key:Space"} << QStringList{"img2(1)"}
        << QStringList{"lbl(1)"};
    // A key that chooses nothing shown lights nothing.
    QTest::newRow("key of a hidden entry")
        << QStringList{"lbl(2)", "key:9"} << QStringList{"img2(2)"} << QStringList{"lbl(2)"};
}

void TestScreens::hover()
{
    QFETCH(QStringList, moves);
    QFETCH(QStringList, lit);
    QFETCH(QStringList, dark);
    click("lblCasopis"); // a menu of 7 entries
    moveTo("bare");
    for (const QString &move : moves) {
        if (move.startsWith("key:")) {
            m_w->key(QKeySequence(move.mid(4))[0].key());
            continue;
        }
        QVERIFY2(pointOn(move) != QPoint(-1, -1), qPrintable(move));
        moveTo(move);
    }
    for (const QString &name : highlightPictures)
        QVERIFY2(child(name)->isVisible() == lit.contains(name), qPrintable(name));
    for (const QString &name : hoverCaptions) {
        auto *caption = qobject_cast<Caption *>(child(name));
        const quint32 expected = dark.contains(name) ? VbColor::Hover : VbColor::White;
        QVERIFY2(caption->foreColor() == expected, qPrintable(name));
        QCOMPARE(caption->palette().color(QPalette::WindowText), VbColor::toQColor(expected));
    }
}

// The bare surface clears every highlight, but not the web link's colour.
void TestScreens::bareSurfaceClearsEveryHighlight()
{
    click("lblI");
    moveTo("Label8");
    QCOMPARE(c().Label8->foreColor(), VbColor::PanelCaption);
    click("lblCD");
    for (const char *move : {"lbl(2)", "lblDVD", "lblCasopis", "lblH", "imgZK"})
        moveTo(move);
    QVERIFY(m_w->menu().childAt(bareSurface) == nullptr);
    moveTo("bare");
    for (const QString &name : highlightPictures)
        QVERIFY2(!child(name)->isVisible(), qPrintable(name));
    for (const QString &name : hoverCaptions)
        QCOMPARE(qobject_cast<Caption *>(child(name))->foreColor(), VbColor::White);
    QCOMPARE(c().Label8->foreColor(), VbColor::PanelCaption);
    QVERIFY(c().picInformace->isVisible()); // the screen itself stays
}

// The web link starts white, darkens under the pointer and takes the
// system's window colour once the pointer is on the panel's bare surface;
// the panel's other labels leave it alone.
void TestScreens::webLinkColour()
{
    click("lblI");
    auto colour = [this] { return c().Label8->foreColor(); };
    QCOMPARE(colour(), VbColor::White);
    moveTo("Label7");
    QCOMPARE(colour(), VbColor::White);
    moveTo("Label8");
    QCOMPARE(colour(), VbColor::PanelCaption);
    QCOMPARE(c().Label8->palette().color(QPalette::WindowText), QColor(0x26, 0x26, 0x26));
    for (const char *other : {"Label7", "Label5", "Label88", "Image1"}) {
        moveTo(other);
        QCOMPARE(colour(), VbColor::PanelCaption);
    }
    // The panel's bare surface: below its labels.
    const QPoint panelBare = c().picInformace->mapTo(&m_w->menu(), QPoint(200, 300));
    QCOMPARE(m_w->menu().childAt(panelBare), static_cast<QWidget *>(c().picInformace));
    QTest::mouseMove(m_w->menu().windowHandle(), panelBare);
    QCOMPARE(colour(), VbColor::WindowBackground);
    QCOMPARE(c().Label8->palette().color(QPalette::WindowText),
             QApplication::palette().color(QPalette::Base));
    moveTo("Label1");
    QCOMPARE(colour(), VbColor::WindowBackground);
    moveTo("Label8");
    QCOMPARE(colour(), VbColor::PanelCaption);
}

// The search button shows over the logo once the pointer is on the logo,
// takes the click and stays until the pointer reaches the bare surface.
void TestScreens::searchButtonOverTheLogo()
{
    QVERIFY(!c().imgHledat->isVisible());
    const QPoint logo = pointOn("imgZK");
    QCOMPARE(m_w->menu().childAt(logo), static_cast<QWidget *>(c().imgZK));
    moveTo("imgZK");
    QVERIFY(c().imgHledat->isVisible());
    QCOMPARE(m_w->menu().childAt(logo), static_cast<QWidget *>(c().imgHledat));
    clickAt("imgHledat");
    QVERIFY(c().txtHledat->isVisible());
    QVERIFY(c().imgHledat->isVisible());
    for (const char *move : {"imgHledat", "lblI", "lblCasopis", "obrHledat", "txtHledat"}) {
        moveTo(move);
        QVERIFY2(c().imgHledat->isVisible(), move);
    }
    moveTo("bare");
    QVERIFY(!c().imgHledat->isVisible());
    QCOMPARE(m_w->menu().childAt(logo), static_cast<QWidget *>(c().imgZK));
}

// Only the caption takes the click, not the picture around it.
void TestScreens::picturesAroundCaptionsTakeNoClick_data()
{
    QTest::addColumn<QString>("hoverFirst");
    QTest::addColumn<QString>("where");
    QTest::newRow("round button around I") << ""
                                           << "imgI1:rim";
    QTest::newRow("round button around N") << ""
                                           << "imgH1:rim";
    QTest::newRow("lit button around I") << "lblI"
                                         << "imgI2:rim";
    QTest::newRow("lit button around N") << "lblH"
                                         << "imgH2:rim";
    QTest::newRow("tab button") << "lblDVD"
                                << "imgDVD2:rim";
    QTest::newRow("menu button") << "lbl(2)"
                                 << "img2(2):rim";
}

void TestScreens::picturesAroundCaptionsTakeNoClick()
{
    QFETCH(QString, hoverFirst);
    QFETCH(QString, where);
    click("lblCasopis");
    moveTo("bare");
    if (!hoverFirst.isEmpty())
        moveTo(hoverFirst);
    const QString picture = where.section(':', 0, 0);
    QCOMPARE(m_w->menu().childAt(pointOn(where)), child(picture));
    const QString zdroj = m_w->menu().browseState().Zdroj;
    click(where);
    QVERIFY(!c().picInformace->isVisible());
    QVERIFY(!c().picNapoveda->isVisible());
    QVERIFY(!c().Seznam->isVisible());
    QVERIFY(c().lbl[1]->isVisible());
    QCOMPARE(m_w->menu().browseState().Zdroj, zdroj);
    QCOMPARE(m_w->menu().browseState().CisloSekce, qint16(0));
}

void TestScreens::optionClickReturnsFocusToTheBox_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("dvd") << "optDVD";
    QTest::newRow("cd") << "optCD";
    QTest::newRow("časopis") << "optCasopis";
}

void TestScreens::optionClickReturnsFocusToTheBox()
{
    QFETCH(QString, option);
    moveTo("imgZK");
    click("imgHledat");
    QVERIFY(c().txtHledat->hasFocus());
    QTest::keyClicks(c().txtHledat, "Doom");
    // Tab takes the focus out of the box, onto the option buttons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!c().txtHledat->hasFocus());
    auto *button = qobject_cast<QRadioButton *>(child(option));
    const QPoint indicator = button->mapTo(&m_w->menu(), QPoint(6, button->height() / 2));
    QTest::mouseMove(m_w->menu().windowHandle(), indicator);
    QTest::mouseClick(m_w->menu().windowHandle(), Qt::LeftButton, {}, indicator);
    QVERIFY(button->isChecked());
    for (QRadioButton *other : {c().optCasopis, c().optCD, c().optDVD}) {
        if (other != button)
            QVERIFY(!other->isChecked());
    }
    QVERIFY(c().txtHledat->hasFocus());
    QCOMPARE(c().txtHledat->text(), QString("Doom"));
    // Typing goes on in the box.
    QTest::keyClicks(QApplication::focusWidget(), " III");
    QCOMPARE(c().txtHledat->text(), QString("Doom III"));
}

// The text box and the option buttons are hidden at the start; once the
// search screen shows them they are drawn in their own colours: a light grey
// box with a grey line round it, and white round indicators, the chosen one
// with a black dot.
void TestScreens::searchScreenControlsAsDrawn()
{
    moveTo("imgZK");
    click("imgHledat");
    QVERIFY(c().txtHledat->isVisible());
    const QImage shown = m_w->menu().grab().toImage();
    const auto at = [&](const QWidget *w, QPoint local) {
        return shown.pixelColor(w->mapTo(&m_w->menu(), local)).name();
    };
    const QWidget *box = c().txtHledat;
    const int middle = box->height() / 2;
    QCOMPARE(at(box, QPoint(0, middle)), QString("#808080"));
    QCOMPARE(at(box, QPoint(box->width() - 6, middle)), QString("#e0e0e0"));
    for (const QRadioButton *option : {c().optCasopis, c().optCD, c().optDVD}) {
        const int y = option->height() / 2;
        QCOMPARE(at(option, QPoint(0, y)), QString("#808080"));
        QCOMPARE(at(option, QPoint(1, y)), QString("#ffffff"));
        QCOMPARE(at(option, QPoint(5, y)), QString(option->isChecked() ? "#000000" : "#ffffff"));
    }
    QVERIFY(c().optCasopis->isChecked());
}

// The address itself is checked with the screens' steps.
void TestScreens::webLinkOpensTheAddress()
{
    QCOMPARE(c().Label8->text(), screens::webAddress().host());
    click("lblI");
    QVERIFY(m_opened.isEmpty());
    click("Label7"); // the caption before it is no link
    QVERIFY(m_opened.isEmpty());
    click("Label8");
    QCOMPARE(m_opened, QList<QUrl>{screens::webAddress()});
    QVERIFY(c().picInformace->isVisible()); // the window stays as it is
}

QTEST_MAIN(TestScreens)
#include "test_screens.moc"
