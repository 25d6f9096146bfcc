// The window as a person sees it at start, and the medium tabs filling the
// section menu, driven through events on the real window.
#include "controls/Grid.h"
#include "app/Menu.h"
#include "controls/ProgressBar.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QRadioButton>
#include <QTextLayout>
#include <QtTest>

class TestMenu : public QObject
{
    Q_OBJECT

private slots:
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
    void tabClickFillsMenu_data();
    void tabClickFillsMenu();
    void fewerSectionsHideTheRest();
    void tabButtonOutsideCaptionTakesNoClick();
    void menuCounts_data();
    void menuCounts();

private:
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

QPoint TestMenu::centreOf(const QString &name) const
{
    QWidget *w = child(name);
    return w->mapTo(&m_w->menu(), w->rect().center());
}

void TestMenu::click(const QString &name)
{
    m_w->click(centreOf(name));
}

void TestMenu::window()
{
    QCOMPARE(m_w->menu().windowTitle(), QString::fromUtf8("Zorvik - Databáze"));
    QCOMPARE(m_w->menu().size(), QSize(575, 498));
    QCOMPARE(m_w->menu().minimumSize(), m_w->menu().maximumSize());
    // An ordinary top-level window (in the task bar), not a tool window.
    QCOMPARE(m_w->menu().windowType(), Qt::Window);
    QVERIFY(!m_w->menu().parentWidget());
    QVERIFY(!(m_w->menu().windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(m_w->menu().windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_w->menu().windowIcon().isNull());
    const QList<QSize> iconSizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QCOMPARE(m_w->menu().windowIcon().availableSizes(), iconSizes);
}

static QRect px(int left, int top, int width, int height)
{
    auto p = [](int t) { return (t + 7) / 15; };
    return QRect(p(left), p(top), p(width), p(height));
}

void TestMenu::inventory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<uint>("color");
    QTest::addColumn<int>("align"); // horizontal alignment of a caption

    const int L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    auto row = [](const char *name, QRect g, bool shown, const char *caption = "", uint color = 0,
                  int align = 0) {
        QTest::newRow(name) << QString::fromLatin1(name) << g << shown << QString::fromUtf8(caption) << color
                            << align;
    };
    row("picNapoveda", px(2280, 1680, 6495, 5775), false);
    row("optDVD", px(5400, 1320, 975, 195), false, "dvd");
    row("optCD", px(4320, 1320, 1095, 195), false, "cd");
    row("optCasopis", px(2880, 1320, 1455, 195), false, "časopis");
    row("chkPriblizne", px(7350, 735, 945, 195), false, "přibližně");
    row("txtHledat", px(4800, 960, 3495, 285), false);
    row("picInformace", px(2280, 1680, 6495, 5775), false);
    row("Bar", px(1800, 7320, 6855, 135), false);
    row("Seznam", px(2400, 1560, 6015, 285), false);
    row("Hledat", px(2400, 1560, 6015, 285), false);
    row("lblNapoveda", px(6840, 1320, 1455, 255), false, "Stiskni ENTER", 0x808080, R);
    row("lblHledany", px(3240, 960, 1455, 255), false, "Hledaný text:", 0xE0E0E0, R);
    row("obrHledat", px(2385, 720, 6120, 870), false);
    row("imgHledat", px(435, 415, 1515, 1380), false);
    row("imgZK", px(435, 415, 1515, 1380), true);
    row("lblI", px(2670, 190, 300, 255), true, "I", 0xFFFFFF, C);
    row("lblH", px(2310, 570, 295, 255), true, "N", 0xFFFFFF, C);
    row("imgI2", px(2630, 80, 420, 405), false);
    row("imgH2", px(2250, 460, 420, 405), false);
    row("imgI1", px(2630, 80, 420, 405), true);
    row("imgH1", px(2250, 460, 420, 405), true);
    row("lblPolozeks", px(6200, 1290, 1455, 255), false, "Celkem položek:", 0xE0E0E0, R);
    row("lblPolozek", px(7695, 1290, 645, 255), false, "0", 0xE0E0E0, L);
    row("lblCesta", px(2760, 1290, 5415, 255), false, "", 0xE0E0E0, L);
    row("imgNadpis", px(2400, 1240, 6045, 330), false);
    row("lblDVD", px(7080, 240, 975, 255), true, "dvd", 0xFFFFFF, C);
    row("imgDVD2", px(6960, 180, 1245, 345), false);
    row("lblCD", px(5520, 240, 975, 255), true, "cd", 0xFFFFFF, C);
    row("imgCD2", px(5400, 180, 1245, 345), false);
    row("lblCasopis", px(3960, 240, 975, 255), true, "časopis", 0xFFFFFF, C);
    row("imgCasopis2", px(3840, 180, 1245, 345), false);
    row("lbl(1)", px(120, 2320, 1935, 255), false, "1", 0xFFFFFF, C);
    row("lbl(14)", px(120, 2320 + 360 * 13, 1935, 255), false, "14", 0xFFFFFF, C);
    row("img2(1)", px(120, 2280, 1980, 345), false);
    row("img2(14)", px(120, 2280 + 360 * 13, 1980, 345), false);
    row("img1(1)", px(120, 2280, 1980, 345), false);
    row("img1(7)", px(120, 2280 + 360 * 6, 1980, 345), false);
    row("imgDVD1", px(6960, 180, 1245, 345), true);
    row("imgCD1", px(5400, 180, 1245, 345), true);
    row("imgCasopis1", px(3840, 180, 1245, 345), true);
    // The help panel's labels, relative to the panel.
    row("Label14", px(120, 3480, 375, 255), true, "3.)", 0x262626, L);
    row("Label13", px(480, 3480, 5655, 255), true, "Nalezené záznamy se řadí automaticky podle názvu.",
        0xFFFFFF, L);
    row("Label12", px(120, 2640, 375, 255), true, "2.)", 0x262626, L);
    row("Label11", px(480, 2640, 5655, 615), true,
        "Pokud zadáte při hledání *, databáze najde všechny položky         z vybrané sekce. Tato operace "
        "trvá "
        "o něco déle, takže prosím o malé strpení.",
        0xFFFFFF, L);
    row("Label10", px(120, 1560, 375, 255), true, "1.)", 0x262626, L);
    row("Label9", px(480, 1560, 5655, 855), true,
        "Pro  vyhledání  požadované hry nemusíte vkládat celý název. Stačí zadat pouze část z názvu, ten ale "
        "musí být napsán přesně a program vyhledá veškeré záznamy s tímto  řetězcem.            Např: Hledám "
        "hru Doom III, tak napíšu Doom.",
        0xFFFFFF, L);
    row("Label17", px(120, 840, 6015, 735), true,
        "Právě si prohlížíte databázi Zorviku. Obsahuje veškerá vydaná čísla a jejich obsah.", 0xFFFFFF, L);
    row("Image2", px(1320, 0, 3765, 690), true);
    // The information panel's labels.
    row("Label7", px(120, 2760, 2295, 255), true, "www stránky Zorviku: ", 0x262626, L);
    row("Label6", px(120, 2400, 735, 255), true, "Kontakt: ", 0x262626, L);
    row("Label4", px(120, 2040, 1335, 255), true, "Vytvořeno ve: ", 0x262626, L);
    row("Label1", px(120, 1680, 2055, 255), true, "Pro Zorvik vytvořil: ", 0x262626, L);
    row("Image1", px(1320, 0, 3765, 690), true);
    row("Label88", px(120, 840, 6015, 735), true,
        "Právě si prohlížíte databázi Zorviku. Obsahuje veškerá vydaná čísla a jejich obsah.", 0xFFFFFF, L);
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
    QCOMPARE(w->isVisibleTo(w->parentWidget()), shown);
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
    for (QWidget *w : std::initializer_list<QWidget *>{c.lblCasopis, c.imgCasopis2, c.imgHledat, c.imgI2})
        w->show();
    auto top = [&](QWidget *w) { return m_w->menu().childAt(w->mapTo(&m_w->menu(), w->rect().center())); };
    QCOMPARE(top(c.lblCasopis), c.lblCasopis); // caption in front of its buttons
    QCOMPARE(top(c.imgCasopis1), c.lblCasopis);
    QCOMPARE(m_w->menu().childAt(c.imgCasopis2->geometry().topLeft() + QPoint(2, 2)),
             c.imgCasopis2);             // lit over normal
    QCOMPARE(top(c.imgZK), c.imgHledat); // search button over the logo
    QCOMPARE(m_w->menu().childAt(c.imgI2->geometry().topLeft() + QPoint(1, 1)), c.imgI2);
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
    QTextLayout layout(caption->text(), caption->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList starts;
    qreal height = 0;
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
    QTest::mouseClick(m_w->menu().windowHandle(), Qt::LeftButton, {}, centreOf("optDVD") - QPoint(25, 0));
    QVERIFY(c.optDVD->isChecked());
    QVERIFY(!c.optCasopis->isChecked());
    QVERIFY(!c.optCD->isChecked());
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
    for (int pass = 0; pass < 2; ++pass) { // a second click reads the index again, same result
        click(tab);
        for (int i = 1; i <= 14; ++i) {
            const bool shown = i <= captions.size();
            QCOMPARE(c.lbl[i]->isVisible(), shown);
            QCOMPARE(c.img1[i]->isVisible(), shown);
            QVERIFY(!c.img2[i]->isVisible());
            if (shown)
                QCOMPARE(c.lbl[i]->text(), captions.at(i - 1));
        }
        QCOMPARE(m_w->menu().browseState().Zdroj, zdroj);
        QCOMPARE(m_w->menu().browseState().Koren, koren);
        QCOMPARE(m_w->menu().browseState().CisloSekce, qint16(0));
    }
}

void TestMenu::fewerSectionsHideTheRest()
{
    MenuControls &c = m_w->menu().controls();
    click("lblCasopis");
    QVERIFY(c.lbl[7]->isVisible());
    click("lblCD");
    for (int i = 4; i <= 14; ++i) {
        QVERIFY(!c.lbl[i]->isVisible());
        QVERIFY(!c.img1[i]->isVisible());
    }
    QCOMPARE(c.lbl[7]->text(), QString::fromUtf8(" speciál")); // hidden entries keep their captions
}

void TestMenu::tabButtonOutsideCaptionTakesNoClick()
{
    MenuControls &c = m_w->menu().controls();
    const QPoint onRim = c.imgCasopis1->geometry().topLeft() + QPoint(3, 3);
    QCOMPARE(m_w->menu().childAt(onRim), static_cast<QWidget *>(c.imgCasopis1));
    QTest::mouseMove(m_w->menu().windowHandle(), onRim);
    QTest::mouseClick(m_w->menu().windowHandle(), Qt::LeftButton, {}, onRim);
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
    click("lblCasopis"); // 7 entries first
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
