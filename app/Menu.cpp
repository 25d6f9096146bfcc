#include "app/Menu.h"

#include "app/accessibility.h"
#include "app/decodedpictures.h"
#include "app/focus.h"
#include "app/keyboard.h"
#include "app/missingcatalogue.h"
#include "controls/Grid.h"
#include "controls/BackgroundWork.h"
#include "controls/ProgressBar.h"
#include "controls/showstate.h"
#include "app/screens.h"
#include "app/steps.h"
#include "app/windowicon.h"
#include "browse/browse.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>

#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace {

enum class Kind { Panel, Option, TextBox, Bar, Grid, Label, Picture };
enum class Align { Left, Right, Center };

// One control of the window: where it lies (twips, from the top-left corner
// of the window or of its panel), what it shows and whether it shows at start.
struct ControlSpec
{
    const char *name;
    Kind kind;
    int left, top, width, height;
    const char *caption; // UTF-8 caption, or the picture's resource name
    quint32 color;       // text colour (labels, option buttons), back colour (panels, text box)
    Align align;
    bool shown;
};

constexpr quint32 NoColor = 0xFFFFFFFFu;

// The control tables keep one control a line, as the inventory lists them.
// clang-format off

// The window's controls from front to back.
constexpr ControlSpec windowControls[] = {
    {"picNapoveda", Kind::Panel, 2280, 1680, 6495, 5775, "panel.jpg", VbColor::WindowBackground, Align::Left, false},
    {"optDVD", Kind::Option, 5400, 1320, 975, 195, "dvd", VbColor::White, Align::Left, false},
    {"optCD", Kind::Option, 4320, 1320, 1095, 195, "cd", VbColor::White, Align::Left, false},
    {"optCasopis", Kind::Option, 2880, 1320, 1455, 195, "časopis", VbColor::White, Align::Left, false},
    {"txtHledat", Kind::TextBox, 4800, 960, 3495, 285, "", 0x00E0E0E0, Align::Left, false},
    {"picInformace", Kind::Panel, 2280, 1680, 6495, 5775, "panel.jpg", VbColor::WindowBackground, Align::Left, false},
    {"Bar", Kind::Bar, 1800, 7320, 6855, 135, "", NoColor, Align::Left, false},
    {"Seznam", Kind::Grid, 2400, 1560, 6015, 285, "", NoColor, Align::Left, false},
    {"Hledat", Kind::Grid, 2400, 1560, 6015, 285, "", NoColor, Align::Left, false},
    {"lblNenalezeno", Kind::Label, 2400, 1620, 6015, 255, "Nenalezeno!", VbColor::Light, Align::Center, false},
    {"lblNapoveda", Kind::Label, 6840, 1320, 1455, 255, "Stiskni ENTER", VbColor::Hint, Align::Right, false},
    // The count line lies in front of the search box background, so that a
    // search's count shows on the search screen, behind the ENTER hint.
    {"lblPolozeks", Kind::Label, 6200, 1290, 1455, 255, "Celkem položek:", VbColor::Light, Align::Right, false},
    {"lblPolozek", Kind::Label, 7695, 1290, 645, 255, "0", VbColor::Light, Align::Left, false},
    {"lblHledany", Kind::Label, 3240, 960, 1455, 255, "Hledaný text:", VbColor::Light, Align::Right, false},
    {"obrHledat", Kind::Picture, 2385, 720, 6120, 870, "searchbox.gif", NoColor, Align::Left, false},
    {"imgHledat", Kind::Picture, 435, 415, 1515, 1380, "search_button.jpg", NoColor, Align::Left, false},
    {"imgZK", Kind::Picture, 435, 415, 1515, 1380, "logo.bmp", NoColor, Align::Left, true},
    {"lblI", Kind::Label, 2670, 190, 300, 255, "I", VbColor::White, Align::Center, true},
    {"lblH", Kind::Label, 2310, 570, 295, 255, "N", VbColor::White, Align::Center, true},
    {"imgI2", Kind::Picture, 2630, 80, 420, 405, "iconbutton_lit.gif", NoColor, Align::Left, false},
    {"imgH2", Kind::Picture, 2250, 460, 420, 405, "iconbutton_lit.gif", NoColor, Align::Left, false},
    {"imgI1", Kind::Picture, 2630, 80, 420, 405, "iconbutton_unlit.gif", NoColor, Align::Left, true},
    {"imgH1", Kind::Picture, 2250, 460, 420, 405, "iconbutton_unlit.gif", NoColor, Align::Left, true},
    {"lblCesta", Kind::Label, 2760, 1290, 5415, 255, "", VbColor::Light, Align::Left, false},
    {"imgNadpis", Kind::Picture, 2400, 1240, 6045, 330, "heading.jpg", NoColor, Align::Left, false},
    {"lblDVD", Kind::Label, 7080, 240, 975, 255, "dvd", VbColor::White, Align::Center, true},
    {"imgDVD2", Kind::Picture, 6960, 180, 1245, 345, "tab_hi.gif", NoColor, Align::Left, false},
    {"lblCD", Kind::Label, 5520, 240, 975, 255, "cd", VbColor::White, Align::Center, true},
    {"imgCD2", Kind::Picture, 5400, 180, 1245, 345, "tab_hi.gif", NoColor, Align::Left, false},
    {"lblCasopis", Kind::Label, 3960, 240, 975, 255, "časopis", VbColor::White, Align::Center, true},
    {"imgCasopis2", Kind::Picture, 3840, 180, 1245, 345, "tab_hi.gif", NoColor, Align::Left, false},
    // The menu entries lbl(1..14), img2(1..14) and img1(1..14) stand here,
    // in that order; see menuArrayPosition below.
    {"imgDVD1", Kind::Picture, 6960, 180, 1245, 345, "tab.gif", NoColor, Align::Left, true},
    {"imgCD1", Kind::Picture, 5400, 180, 1245, 345, "tab.gif", NoColor, Align::Left, true},
    {"imgCasopis1", Kind::Picture, 3840, 180, 1245, 345, "tab.gif", NoColor, Align::Left, true},
};
// Index in windowControls in front of which the menu arrays lie.
constexpr int menuArrayPosition = 31;
static_assert(std::string_view(windowControls[menuArrayPosition].name) == "imgDVD1");

const ControlSpec helpPanelControls[] = {
    {"Label14", Kind::Label, 120, 3480, 375, 255, "3.)", VbColor::PanelCaption, Align::Left, true},
    {"Label13", Kind::Label, 480, 3480, 5655, 255, "Nalezené záznamy se řadí automaticky podle názvu.",
     VbColor::White, Align::Left, true},
    {"Label12", Kind::Label, 120, 2640, 375, 255, "2.)", VbColor::PanelCaption, Align::Left, true},
    {"Label11", Kind::Label, 480, 2640, 5655, 615,
     "Pokud zadáte při hledání *, databáze najde všechny položky         z vybrané sekce. Tato operace trvá o "
     "něco déle, takže prosím o malé strpení.",
     VbColor::White, Align::Left, true},
    {"Label10", Kind::Label, 120, 1560, 375, 255, "1.)", VbColor::PanelCaption, Align::Left, true},
    {"Label9", Kind::Label, 480, 1560, 5655, 855,
     "Pro  vyhledání  požadované hry nemusíte vkládat celý název. Stačí zadat pouze část z názvu, ten ale musí "
     "být napsán přesně a program vyhledá veškeré záznamy s tímto  řetězcem.            Např: Hledám hru Doom "
     "III, tak napíšu Doom.",
     VbColor::White, Align::Left, true},
    {"Label17", Kind::Label, 120, 840, 6015, 735,
     "Právě si prohlížíte databázi Zorviku. Obsahuje veškerá vydaná čísla a jejich obsah.", VbColor::White,
     Align::Left, true},
    {"Image2", Kind::Picture, 1320, 0, 3765, 690, "wordmark.gif", NoColor, Align::Left, true},
};

const ControlSpec infoPanelControls[] = {
    {"Label8", Kind::Label, 2400, 2760, 1575, 255, "www.zorvik.cz", VbColor::White, Align::Left, true},
    {"Label7", Kind::Label, 120, 2760, 2295, 255, "www stránky Zorviku: ", VbColor::PanelCaption, Align::Left, true},
    {"Label6", Kind::Label, 120, 2400, 735, 255, "Kontakt: ", VbColor::PanelCaption, Align::Left, true},
    {"Label5", Kind::Label, 960, 2400, 2055, 255, "redakce@zorvik.cz", VbColor::White, Align::Left, true},
    {"Label4", Kind::Label, 120, 2040, 1335, 255, "Vytvořeno ve: ", VbColor::PanelCaption, Align::Left, true},
    {"Label3", Kind::Label, 1440, 2040, 2055, 255, "Qt 6 a C++20", VbColor::White, Align::Left, true},
    {"Label2", Kind::Label, 2160, 1680, 2055, 255, "Redakce Zorviku", VbColor::White, Align::Left, true},
    {"Label1", Kind::Label, 120, 1680, 2055, 255, "Pro Zorvik vytvořil: ", VbColor::PanelCaption, Align::Left, true},
    {"Image1", Kind::Picture, 1320, 0, 3765, 690, "wordmark.gif", NoColor, Align::Left, true},
    {"Label88", Kind::Label, 120, 840, 6015, 735,
     "Právě si prohlížíte databázi Zorviku. Obsahuje veškerá vydaná čísla a jejich obsah.", VbColor::White,
     Align::Left, true},
};
// clang-format on

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The format is the name's ending. The pictures of the first frame were
// decoded when the program was built; the others are decoded here.
QPixmap readPicture(const QString &path, const char *name)
{
    const char *dot = std::strrchr(name, '.');
    return QPixmap::fromImage(decodedpictures::read(path, dot ? QByteArray(dot + 1) : QByteArray()));
}

// On a screen of more than one device pixel per window pixel, the picture
// drawn at twice the size ("name@2x.ext") is taken; it carries the device
// pixel ratio 2, so it is still drawn at its natural size in window pixels.
QPixmap picture(const char *name)
{
    const QString path = QStringLiteral(":/pictures/") + QLatin1String(name);
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1.0) {
        QString sharp = path;
        sharp.insert(sharp.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        QPixmap pixmap = readPicture(sharp, name);
        if (!pixmap.isNull()) {
            pixmap.setDevicePixelRatio(2.0);
            return pixmap;
        }
    }
    return readPicture(path, name);
}

// Substitutes for the fonts the window was drawn with: "MS Sans Serif"
// and "Batang", 8.25 pt (11 pixels), bold for captions.
QFont captionFont(bool serif = false)
{
    QFont font(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// The long help and information texts: their runs of spaces decide where
// the lines break, which needs a font about as wide as the original one.
QFont panelTextFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    return font;
}

bool usesPanelTextFont(QByteArrayView name)
{
    return name == "Label9" || name == "Label11" || name == "Label13" || name == "Label17" ||
           name == "Label88";
}

QFont regularFont()
{
    QFont font = captionFont();
    font.setBold(false);
    return font;
}

// Finishes a control hidden at the start when it is first shown, before its
// first paint: the search screen's text box and option buttons. Parsing and
// applying their style sheets, and laying the box's text out in its own
// font (one more font to load), took part of the first frame's work; set
// before their first paint, they look and behave the same.
void whenFirstShown(QWidget *control, std::function<void(QWidget *)> finish)
{
    class Finish : public QObject
    {
    public:
        Finish(QWidget *control, std::function<void(QWidget *)> finish)
            : QObject(control), m_finish(std::move(finish))
        {
            control->installEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show) {
                watched->removeEventFilter(this);
                m_finish(static_cast<QWidget *>(watched));
                deleteLater();
            }
            return false;
        }

    private:
        std::function<void(QWidget *)> m_finish;
    };
    if (control->isVisible())
        finish(control);
    else
        new Finish(control, std::move(finish));
}

// Qt's text controls lay their empty text out as they are made, before
// they take their widget's font, in the application's default font: the
// search box as it is made, and each caption that takes the focus as it is
// first polished. That loads the default font and its fallbacks, which the
// window never shows, before its first frame. While this is in scope the
// default is the window's own font, already loaded; the old default is put
// back after, for dialogs and any other window.
class WindowFontAsDefault
{
public:
    explicit WindowFontAsDefault(const QWidget *window) : m_default(QGuiApplication::font())
    {
        QGuiApplication::setFont(window->font());
    }
    ~WindowFontAsDefault() { QGuiApplication::setFont(m_default); }
    WindowFontAsDefault(const WindowFontAsDefault &) = delete;
    WindowFontAsDefault &operator=(const WindowFontAsDefault &) = delete;

private:
    const QFont m_default;
};

// Creates the controls of one table as children of parent, back to front,
// so that each lies in front of every control listed after it.
template <typename Make> void buildBackToFront(const ControlSpec *begin, const ControlSpec *end, Make &&make)
{
    for (const ControlSpec *s = end; s != begin;)
        make(*--s);
}

} // namespace

// The pictures are compiled into the static library; nothing refers to
// them by symbol, so they are registered by hand.
static void registerPictures()
{
    Q_INIT_RESOURCE(resources);
}

Menu::Menu(QWidget *parent) : QWidget(parent)
{
    // Before anything that assistive tools may ask about.
    accessibility::install();
    registerPictures();
    setObjectName(QStringLiteral("Menu"));
    setWindowTitle(QStringLiteral("Zorvik - Databáze"));
    // An ordinary top-level window, in the task bar and the window switcher.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(windowicon::icon());
    setFixedSize(575, 498);
    setMouseTracking(true);
    m_background = picture("background.jpg");
    m_c.window = this;
    // The window's own font is its captions' one, set before the tables are
    // made: a table measures its headers as it is made, and in the
    // application's font it would load two fonts the window never shows.
    // Dialogs and menus are windows of their own and do not take it.
    setFont(captionFont());
    const WindowFontAsDefault windowFont(this);

    buildControls();
    connectHandlers();
    accessibility::describe(m_c, m_state.browse);
    accessibility::holdChangesWhileBusy(m_c);
    keyboard::Handlers keys;
    keys.escape = [this] {
        apply(screens::leaveToStart(m_state));
        // The focus left in a hidden control would take the next keys.
        if (QWidget *focus = focusWidget(); focus && !focus->isVisibleTo(this))
            focus->clearFocus();
    };
    // Another catalogue: once no long work runs, the folder dialog; a
    // catalogue chosen shows its start screen.
    keys.chooseCatalogue = [this] {
        BackgroundWork::whenIdle(this, [this] {
            if (missingcatalogue::choose(this).isEmpty())
                return;
            apply(WindowState());
            if (QWidget *focus = focusWidget(); focus && !focus->isVisibleTo(this))
                focus->clearFocus();
        });
    };
    // A tab or menu entry chosen by a key lights up as under the pointer.
    const auto chosen = [this](QWidget *control) {
        for (Medium m : Media) {
            if (control == m_c.tab(m).caption)
                apply(screens::chooseTabByKey(m_state, m));
        }
        for (int i = 1; i <= 14; ++i) {
            if (control == m_c.lbl[i])
                apply(screens::chooseEntryByKey(m_state, i));
        }
    };
    keys.chosen = chosen;
    keyboard::install(m_c, std::move(keys));
    // Polished now, while the window's font is the default, and before the
    // captions take the focus: a caption polished as one that takes the
    // focus gets a text document of its own, which it only needs once the
    // keyboard reaches it or its text changes. Showing the window finds
    // every control polished.
    ensurePolished();
    focus::install(m_c, chosen);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Menu::buildControls()
{
    auto place = [](QWidget *w, const ControlSpec &s) {
        w->setObjectName(QString::fromLatin1(s.name));
        w->setGeometry(twipsRect(s.left, s.top, s.width, s.height));
        w->setMouseTracking(true);
        w->setVisible(s.shown);
    };
    auto makeCaption = [&](QWidget *parent, const ControlSpec &s) {
        auto *label = new Caption(parent, s.color);
        label->setText(QString::fromUtf8(s.caption));
        label->setFont(usesPanelTextFont(s.name) ? panelTextFont()
                                                 : captionFont(QByteArrayView(s.name) == "lblI"));
        Qt::Alignment a = s.align == Align::Right    ? Qt::AlignRight
                          : s.align == Align::Center ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
        label->setAlignment(a | Qt::AlignTop);
        place(label, s);
        return label;
    };
    // Each picture is decoded when a control showing it is first drawn, so
    // the hidden menu and panels cost nothing before the first frame. The
    // menu's 28 entry pictures are two pictures and the panels share one:
    // each is decoded once and its pixmap shared.
    auto decoded = std::make_shared<QHash<QByteArray, QPixmap>>();
    auto makePicture = [&](QWidget *parent, const ControlSpec &s) {
        auto *pic = new Picture(parent);
        pic->setPictureSource([decoded, name = QByteArray(s.caption)] {
            auto found = decoded->constFind(name);
            if (found == decoded->constEnd())
                found = decoded->insert(name, picture(name.constData()));
            return *found;
        });
        if (s.kind == Kind::Panel)
            pic->setBackColor(s.color);
        place(pic, s);
        return pic;
    };
    auto *options = new QButtonGroup(this);
    auto makeWindowControl = [&](const ControlSpec &s) {
        QWidget *w = nullptr;
        switch (s.kind) {
        case Kind::Panel:
        case Kind::Picture:
            w = makePicture(this, s);
            break;
        case Kind::Label:
            w = makeCaption(this, s);
            break;
        case Kind::Option: {
            auto *option = new QRadioButton(QString::fromUtf8(s.caption), this);
            option->setFont(captionFont());
            // The buttons lie on the black search bar; their back is left
            // transparent so that the count caption they overlap stays legible.
            // The indicator is drawn as a white round with a black dot when
            // selected: the style's own indicator is dark and vanishes on the
            // black back colour.
            option->setFocusPolicy(Qt::TabFocus);
            options->addButton(option);
            place(option, s);
            whenFirstShown(option, [](QWidget *w) {
                w->setStyleSheet(
                    QStringLiteral("QRadioButton { color: #ffffff; background: transparent; }"
                                   "QRadioButton::indicator { width: 9px; height: 9px;"
                                   " border: 1px solid #808080; border-radius: 5px; background: #ffffff; }"
                                   "QRadioButton::indicator:checked { background: qradialgradient("
                                   "cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 #000000,"
                                   " stop:0.45 #000000, stop:0.55 #ffffff, stop:1 #ffffff); }"));
            });
            w = option;
            break;
        }
        case Kind::TextBox: {
            auto *box = new QLineEdit(this);
            place(box, s);
            whenFirstShown(box, [](QWidget *w) {
                w->setFont(regularFont());
                w->setStyleSheet(QStringLiteral("QLineEdit { background: #e0e0e0; color: #000000; "
                                                "border: 1px solid #808080; padding: 0px 2px; }"));
            });
            w = box;
            break;
        }
        case Kind::Bar:
            w = new ProgressBar(this);
            place(w, s);
            break;
        case Kind::Grid: {
            auto *grid = new Grid(this, Grid::ViewSetUp::WhenShown);
            grid->setFont(regularFont());
            place(grid, s);
            w = grid;
            break;
        }
        }
        Q_UNUSED(w);
    };

    // Back to front: the tab buttons, then the menu arrays, then the rest.
    const int count = int(std::size(windowControls));
    buildBackToFront(windowControls + menuArrayPosition, windowControls + count, makeWindowControl);
    for (int i = 14; i >= 1; --i) {
        const int top = 2280 + 360 * (i - 1);
        m_c.img1[i] = makePicture(
            this, {"", Kind::Picture, 120, top, 1980, 345, "menu.gif", NoColor, Align::Left, false});
        m_c.img1[i]->setObjectName(QStringLiteral("img1(%1)").arg(i));
    }
    for (int i = 14; i >= 1; --i) {
        const int top = 2280 + 360 * (i - 1);
        m_c.img2[i] = makePicture(
            this, {"", Kind::Picture, 120, top, 1980, 345, "menu_hi.gif", NoColor, Align::Left, false});
        m_c.img2[i]->setObjectName(QStringLiteral("img2(%1)").arg(i));
    }
    for (int i = 14; i >= 1; --i) {
        const int top = 2320 + 360 * (i - 1);
        const QByteArray caption = QByteArray::number(i);
        m_c.lbl[i] = makeCaption(this, {"", Kind::Label, 120, top, 1935, 255, caption.constData(),
                                        VbColor::White, Align::Center, false});
        m_c.lbl[i]->setObjectName(QStringLiteral("lbl(%1)").arg(i));
    }
    buildBackToFront(windowControls, windowControls + menuArrayPosition, makeWindowControl);

    // The panels' own labels, front to back within each panel.
    auto makePanelControl = [&](Picture *panel) {
        return [&, panel](const ControlSpec &s) {
            if (s.kind == Kind::Picture)
                makePicture(panel, s);
            else
                makeCaption(panel, s);
        };
    };
    buildBackToFront(std::begin(helpPanelControls), std::end(helpPanelControls),
                     makePanelControl(findChild<Picture *>(QStringLiteral("picNapoveda"))));
    buildBackToFront(std::begin(infoPanelControls), std::end(infoPanelControls),
                     makePanelControl(findChild<Picture *>(QStringLiteral("picInformace"))));
    bindControls();
    m_c.optCasopis->setChecked(true);
}

void Menu::bindControls()
{
    // Each control into its slot of the control set, by its name.
#define ZK_BIND(name) m_c.name = findChild<std::remove_pointer_t<decltype(m_c.name)> *>(QStringLiteral(#name))
    ZK_BIND(picNapoveda);
    ZK_BIND(optDVD);
    ZK_BIND(optCD);
    ZK_BIND(optCasopis);
    ZK_BIND(txtHledat);
    ZK_BIND(picInformace);
    ZK_BIND(Bar);
    ZK_BIND(Seznam);
    ZK_BIND(Hledat);
    ZK_BIND(lblNenalezeno);
    ZK_BIND(lblNapoveda);
    ZK_BIND(lblHledany);
    ZK_BIND(obrHledat);
    ZK_BIND(imgHledat);
    ZK_BIND(imgZK);
    ZK_BIND(lblI);
    ZK_BIND(lblH);
    ZK_BIND(imgI2);
    ZK_BIND(imgH2);
    ZK_BIND(imgI1);
    ZK_BIND(imgH1);
    ZK_BIND(lblPolozeks);
    ZK_BIND(lblPolozek);
    ZK_BIND(lblCesta);
    ZK_BIND(imgNadpis);
    ZK_BIND(lblDVD);
    ZK_BIND(imgDVD2);
    ZK_BIND(lblCD);
    ZK_BIND(imgCD2);
    ZK_BIND(lblCasopis);
    ZK_BIND(imgCasopis2);
    ZK_BIND(imgDVD1);
    ZK_BIND(imgCD1);
    ZK_BIND(imgCasopis1);
    ZK_BIND(Label14);
    ZK_BIND(Label13);
    ZK_BIND(Label12);
    ZK_BIND(Label11);
    ZK_BIND(Label10);
    ZK_BIND(Label9);
    ZK_BIND(Label17);
    ZK_BIND(Image2);
    ZK_BIND(Label8);
    ZK_BIND(Label7);
    ZK_BIND(Label6);
    ZK_BIND(Label5);
    ZK_BIND(Label4);
    ZK_BIND(Label3);
    ZK_BIND(Label2);
    ZK_BIND(Label1);
    ZK_BIND(Image1);
    ZK_BIND(Label88);
#undef ZK_BIND
    m_c.tabs = {{{m_c.lblCasopis, m_c.imgCasopis2, m_c.optCasopis},
                 {m_c.lblCD, m_c.imgCD2, m_c.optCD},
                 {m_c.lblDVD, m_c.imgDVD2, m_c.optDVD}}};
}

void Menu::connectHandlers()
{
    using screens::Hover;
    // No handler starts while a long work runs: one reached meanwhile (a
    // move that a control shown or hidden under the pointer makes) runs
    // after it, in order with the input held back meanwhile.
    const auto connect = [](auto *sender, auto signal, Menu *self, auto handler) {
        QObject::connect(sender, signal, self, [self, handler] { BackgroundWork::whenIdle(self, handler); });
    };
    const auto hover = [this](Hover over, int entry = 0) { apply(screens::hover(m_state, over, entry)); };
    for (Medium m : Media) {
        const MenuControls::Tab &tab = m_c.tab(m);
        connect(tab.caption, &Caption::clicked, this, [this, m] { apply(browse::chooseMedium(m_state, m)); });
        connect(tab.caption, &Caption::moved, this, [this, m] { apply(screens::hoverTab(m_state, m)); });
        // A click on an option button leaves the focus in the search box.
        connect(tab.option, &QRadioButton::clicked, this, [this] { m_c.txtHledat->setFocus(); });
    }
    for (int i = 1; i <= 14; ++i) {
        connect(m_c.lbl[i], &Caption::clicked, this, [this, i] { steps::openEntry(*this, i); });
        connect(m_c.lbl[i], &Caption::moved, this, [hover, i] { hover(Hover::Entry, i); });
    }
    connect(m_c.lblI, &Caption::moved, this, [hover] { hover(Hover::LetterI); });
    connect(m_c.lblH, &Caption::moved, this, [hover] { hover(Hover::LetterH); });
    connect(m_c.imgZK, &Picture::moved, this, [hover] { hover(Hover::Logo); });
    connect(m_c.Label8, &Caption::moved, this, [hover] { hover(Hover::WebLink); });
    connect(m_c.picInformace, &Picture::moved, this, [hover] { hover(Hover::InfoPanel); });
    connect(m_c.lblI, &Caption::clicked, this, [this] { apply(screens::showInformace(m_state)); });
    connect(m_c.lblH, &Caption::clicked, this, [this] { apply(screens::showNapoveda(m_state)); });
    connect(m_c.imgHledat, &Picture::clicked, this, [this] {
        apply(screens::showHledat(m_state));
        m_c.txtHledat->setFocus();
    });
    connect(m_c.Label8, &Caption::clicked, this, [] { screens::openWebLink(); });
    connect(m_c.txtHledat, &QLineEdit::returnPressed, this, [this] { steps::enterPressed(*this); });
}

void Menu::apply(const WindowState &state)
{
    m_state = state;
    showState(m_c, m_state);
}

void Menu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, 0, m_background); // natural size, cut at the right and bottom
}

void Menu::mouseMoveEvent(QMouseEvent *event)
{
    // Only the bare surface: a move that a control let through is not ours.
    const QPoint pos = event->position().toPoint();
    const auto handler = [this, pos] {
        if (!childAt(pos))
            apply(screens::bareSurface(m_state));
    };
    BackgroundWork::whenIdle(this, handler);
    event->accept();
}

void Menu::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}
