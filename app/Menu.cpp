#include "app/Menu.h"

#include "app/accessibility.h"
#include "app/busyhold.h"
#include "app/decodedpictures.h"
#include "app/focus.h"
#include "app/inventory.h"
#include "app/keyboard.h"
#include "app/missingcatalogue.h"
#include "controls/Grid.h"
#include "work/BackgroundWork.h"
#include "controls/ProgressBar.h"
#include "controls/showstate.h"
#include "app/steps.h"
#include "app/tableactions.h"
#include "app/weblink.h"
#include "app/windowicon.h"
#include "browse/browse.h"
#include "screens/screens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace {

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

bool usesPanelTextFont(std::string_view name)
{
    for (const PanelRow &panel : Panels) {
        if (std::find(panel.longTexts.begin(), panel.longTexts.end(), name) != panel.longTexts.end())
            return true;
    }
    return false;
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
    // The tables and the bar as they were made are the first state's.
    m_state.seznam = layoutOf(*m_c.Seznam);
    m_state.hledat = layoutOf(*m_c.Hledat);
    m_state.bar = {m_c.Bar->Max(), m_c.Bar->Value()};
    connectHandlers();
    tableactions::install(*this);
    accessibility::describe(m_c, m_state.browse);
    accessibility::holdChangesWhileBusy(m_c);
    // A work given up because it did not come back from a read (a share
    // that stalls) is said once for each file, after "Zastaveno".
    BackgroundWork::setGivenUpHook(
        [window = QPointer<Menu>(this), told = QSet<QString>()](const QString &file) mutable {
            if (!window || told.contains(file))
                return;
            told.insert(file);
            const QString name = QFileInfo(file).fileName();
            accessibility::announce(window->m_c, name.isEmpty()
                                                     ? QStringLiteral("Soubor katalogu neodpovídá")
                                                     : QStringLiteral("Soubor %1 neodpovídá").arg(name));
        });
    keyboard::Handlers keys;
    keys.escape = [this] {
        const WindowState before = m_state;
        apply(screens::leaveToStart(m_state));
        accessibility::left(m_c, before, m_state);
    };
    // Another catalogue: once no long work runs, the folder dialog; a
    // catalogue chosen shows its start screen.
    keys.chooseCatalogue = [this] {
        BackgroundWork::whenIdle(this, [this] {
            CatalogueRef chosen = missingcatalogue::choose(this, *m_catalogue);
            // The dialog has closed: the window is made the active one
            // again, which a window manager or a screen reader may have
            // lost with the dialog.
            activateWindow();
            raise();
            if (!chosen)
                return;
            setCatalogue(std::move(chosen));
            // The start screen; the hidden tables keep their layouts.
            WindowState start;
            start.seznam = m_state.seznam;
            start.hledat = m_state.hledat;
            start.bar = m_state.bar;
            apply(start);
            // The keyboard goes on from the first tab; the catalogue chosen
            // is said.
            focus::toFirstTab(m_c);
            accessibility::catalogueOpened(m_c, m_catalogue->dataFolder());
        });
    };
    // A tab or menu entry chosen by a key lights up as under the pointer;
    // a panel shown by a key takes the focus.
    const auto chosen = [this](QWidget *control) {
        for (const MenuControls::PanelControls &p : m_c.panels) {
            if (control == p.letter)
                m_panelByKey = true;
        }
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
    auto place = [](QWidget *w, const ControlSpec &s, int index) {
        w->setObjectName(s.objectName(index));
        w->setGeometry(s.geometry(index));
        w->setMouseTracking(true);
        w->setVisible(s.shown);
    };
    auto makeCaption = [&](QWidget *parent, const ControlSpec &s, int index) {
        auto *label = new Caption(parent, s.color);
        label->setText(s.text(index));
        label->setFont(usesPanelTextFont(s.name) ? panelTextFont() : captionFont(s.name == "lblI"));
        Qt::Alignment a = s.align == ControlAlign::Right    ? Qt::AlignRight
                          : s.align == ControlAlign::Center ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
        label->setAlignment(a | Qt::AlignTop);
        place(label, s, index);
        return label;
    };
    // Each picture is decoded when a control showing it is first drawn, so
    // the hidden menu and panels cost nothing before the first frame. The
    // menu's 28 entry pictures are two pictures and the panels share one:
    // each is decoded once and its pixmap shared.
    auto decoded = std::make_shared<QHash<QByteArray, QPixmap>>();
    auto makePicture = [&](QWidget *parent, const ControlSpec &s, int index) {
        auto *pic = new Picture(parent);
        pic->setPictureSource([decoded, name = QByteArray(s.caption)] {
            auto found = decoded->constFind(name);
            if (found == decoded->constEnd())
                found = decoded->insert(name, picture(name.constData()));
            return *found;
        });
        if (s.kind == ControlKind::Panel)
            pic->setBackColor(s.color);
        place(pic, s, index);
        return pic;
    };
    auto *options = new QButtonGroup(this);
    auto make = [&](QWidget *parent, const ControlSpec &s, int index) -> QWidget * {
        switch (s.kind) {
        case ControlKind::Panel:
        case ControlKind::Picture:
            return makePicture(parent, s, index);
        case ControlKind::Label:
            return makeCaption(parent, s, index);
        case ControlKind::Option: {
            auto *option = new QRadioButton(s.text(index), parent);
            option->setFont(captionFont());
            // The buttons lie on the black search bar; their back is left
            // transparent so that the count caption they overlap stays legible.
            // The indicator is drawn as a white round with a black dot when
            // selected: the style's own indicator is dark and vanishes on the
            // black back colour.
            option->setFocusPolicy(Qt::TabFocus);
            options->addButton(option);
            place(option, s, index);
            whenFirstShown(option, [](QWidget *w) {
                w->setStyleSheet(
                    QStringLiteral("QRadioButton { color: #ffffff; background: transparent; }"
                                   "QRadioButton::indicator { width: 9px; height: 9px;"
                                   " border: 1px solid #808080; border-radius: 5px; background: #ffffff; }"
                                   "QRadioButton::indicator:checked { background: qradialgradient("
                                   "cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 #000000,"
                                   " stop:0.45 #000000, stop:0.55 #ffffff, stop:1 #ffffff); }"));
            });
            return option;
        }
        case ControlKind::CheckBox: {
            // In the option buttons' look: a white caption in their font on
            // a transparent back, and a white square indicator that the
            // black bar does not swallow, with a black square when checked.
            auto *box = new QCheckBox(s.text(index), parent);
            box->setFont(captionFont());
            box->setFocusPolicy(Qt::TabFocus);
            const char *description =
                s.name == "chkVsechnaMedia" ? AllMediaDescription : LooseSearchDescription;
            box->setToolTip(QString::fromUtf8(description));
            box->setAccessibleDescription(QString::fromUtf8(description));
            place(box, s, index);
            whenFirstShown(box, [](QWidget *w) {
                w->setStyleSheet(QStringLiteral("QCheckBox { color: #ffffff; background: transparent; }"
                                                "QCheckBox::indicator { width: 9px; height: 9px;"
                                                " border: 1px solid #808080; background: #ffffff; }"
                                                "QCheckBox::indicator:checked { width: 5px; height: 5px;"
                                                " border: 3px solid #ffffff; background: #000000; }"));
            });
            return box;
        }
        case ControlKind::TextBox: {
            auto *box = new QLineEdit(parent);
            place(box, s, index);
            whenFirstShown(box, [](QWidget *w) {
                w->setFont(regularFont());
                w->setStyleSheet(QStringLiteral("QLineEdit { background: #e0e0e0; color: #000000; "
                                                "border: 1px solid #808080; padding: 0px 2px; }"));
            });
            return box;
        }
        case ControlKind::Bar: {
            auto *bar = new ProgressBar(parent);
            place(bar, s, index);
            return bar;
        }
        case ControlKind::Grid: {
            auto *grid = new Grid(parent, Grid::ViewSetUp::WhenShown);
            grid->setFont(regularFont());
            place(grid, s, index);
            return grid;
        }
        }
        return nullptr;
    };
    // Each control made lies in front of those made before it: the window's
    // controls are made back to front (an array's last member first), then
    // each panel's own, back to front within it.
    const auto build = [&](QWidget *parent, const ControlSpec &s) {
        if (s.count == 0) {
            s.bind(m_c, make(parent, s, 0), 0);
            return;
        }
        for (int i = s.count; i >= 1; --i)
            s.bind(m_c, make(parent, s, i), i);
    };
    for (auto s = std::rbegin(WindowControls); s != std::rend(WindowControls); ++s) {
        if (s->onWindow())
            build(this, *s);
    }
    for (const ControlSpec &panel : WindowControls) {
        if (panel.kind != ControlKind::Panel)
            continue;
        auto *parent = findChild<Picture *>(panel.objectName());
        for (auto s = std::rbegin(WindowControls); s != std::rend(WindowControls); ++s) {
            if (s->parent == panel.name)
                build(parent, *s);
        }
    }
    // Each medium's tab: the controls named after its profile section.
    for (Medium m : Media) {
        const QString key = Index::mediumSection(m);
        m_c.tabs[size_t(m)] = {findChild<Caption *>(QStringLiteral("lbl") + key),
                               findChild<Picture *>(QStringLiteral("img") + key + QLatin1Char('2')),
                               findChild<QRadioButton *>(QStringLiteral("opt") + key)};
    }
    // Each panel's controls: those its row names.
    for (size_t i = 0; i < std::size(Panels); ++i) {
        const PanelRow &row = Panels[i];
        m_c.panels[i] = {row.panel, findChild<Picture *>(QLatin1String(row.control)),
                         findChild<Caption *>(QLatin1String(row.letter)),
                         findChild<Picture *>(QLatin1String(row.light)),
                         findChild<Caption *>(QLatin1String(row.intro))};
    }
    m_c.optCasopis->setChecked(true);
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
        connect(tab.caption, &Caption::clicked, this,
                [this, m] { apply(browse::chooseMedium(m_state, *m_catalogue, m)); });
        connect(tab.caption, &Caption::moved, this, [this, m] { apply(screens::hoverTab(m_state, m)); });
        // A click on an option button leaves the focus in the search box.
        connect(tab.option, &QRadioButton::clicked, this, [this] { m_c.txtHledat->setFocus(); });
    }
    for (int i = 1; i <= 14; ++i) {
        connect(m_c.lbl[i], &Caption::clicked, this, [this, i] { steps::openEntry(*this, i); });
        connect(m_c.lbl[i], &Caption::moved, this, [hover, i] { hover(Hover::Entry, i); });
    }
    for (const MenuControls::PanelControls &p : m_c.panels) {
        connect(p.letter, &Caption::moved, this,
                [this, panel = p.panel] { apply(screens::hoverLetter(m_state, panel)); });
        connect(p.letter, &Caption::clicked, this,
                [this, panel = p.panel] { apply(screens::showPanel(m_state, panel)); });
    }
    connect(m_c.imgZK, &Picture::moved, this, [hover] { hover(Hover::Logo); });
    connect(m_c.Label8, &Caption::moved, this, [hover] { hover(Hover::WebLink); });
    connect(m_c.picInformace, &Picture::moved, this, [hover] { hover(Hover::InfoPanel); });
    connect(m_c.imgHledat, &Picture::clicked, this, [this] {
        apply(screens::showHledat(m_state));
        m_c.txtHledat->setFocus();
    });
    connect(m_c.Label8, &Caption::clicked, this, [] { weblink::open(); });
    connect(m_c.txtHledat, &QLineEdit::returnPressed, this, [this] { steps::enterPressed(*this); });
    for (size_t i = 1; i < m_c.lblNabidka.size(); ++i)
        connect(m_c.lblNabidka[i], &Caption::clicked, this,
                [this, i] { steps::followOffer(*this, int(i) - 1); });
}

void Menu::setCatalogue(CatalogueRef catalogue)
{
    m_catalogue = catalogue ? std::move(catalogue) : std::make_shared<const Catalogue>();
    accessibility::setCatalogueOpen(!m_catalogue->isNone());
}

void Menu::apply(const WindowState &state, const std::function<void()> &rowsIn)
{
    const WindowState before = std::exchange(m_state, state);
    m_applying = true;
    showState(m_c, m_state, rowsIn);
    m_applying = false;
    // A panel shown by a key takes the focus; else a control that hid
    // under the focus hands it to what stands for it.
    const bool panelByKey = std::exchange(m_panelByKey, false);
    if (panelByKey && m_state.panel != before.panel && m_state.panel != Panel::None)
        focus::intoPanel(m_c, m_state);
    focus::handOn(m_c, m_state);
    accessibility::shown(m_c, before, m_state);
}

bool Menu::focusNextPrevChild(bool next)
{
    // Qt moves the focus on to the next control in the chain when the
    // focused one hides; it goes to what stands for the hidden control
    // instead, once the state is shown.
    if (focus::hiddenUnderFocus(this)) {
        if (!m_applying)
            QMetaObject::invokeMethod(
                this, [this] { focus::handOn(m_c, m_state); }, Qt::QueuedConnection);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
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
