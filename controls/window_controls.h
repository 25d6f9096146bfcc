#pragma once

#include "state/colors.h"

#include <QtGlobal>

// Every control of the window, from front to back, one a line: the one
// place where each control's name is written. MenuControls takes its
// fields from this list, and the window builds and binds its controls
// from it (app/inventory.h); a test finds a control by its name, which is
// its objectName.
//
//   X(parent, kind, name, left, top, width, height, caption, color, align, shown)
//     parent   window, or the panel the control lies on
//     kind     Panel (a picture with controls on it), Option, CheckBox,
//              TextBox, Bar, Grid, Label or Picture
//     left ... place and size in twips, from the top-left corner of the
//              window or of its panel
//     caption  the UTF-8 caption, or the picture's resource name
//     color    the text colour (labels, option buttons), the back colour
//              (panels, the text box); NoColor for none
//     align    the caption's alignment: Left, Right or Center
//     shown    whether it shows at start
//   ARRAY(kind, name, count, left, top, width, height, pitch, caption, color, align)
//     a control array on the window, name(1) to name(count), each pitch
//     twips below the one before; a caption's "%1" is the index. Hidden at
//     start.

enum class ControlKind { Panel, Option, CheckBox, TextBox, Bar, Grid, Label, Picture };
enum class ControlAlign { Left, Right, Center };
constexpr quint32 NoColor = 0xFFFFFFFFu;

// clang-format off
#define ZORVIK_WINDOW_CONTROLS(X, ARRAY) \
    X(window, Panel, picNapoveda, 2280, 1680, 6495, 5775, "panel.jpg", VbColor::WindowBackground, Left, false) \
    X(window, Option, optDVD, 5400, 1320, 975, 195, "dvd", VbColor::White, Left, false) \
    X(window, Option, optCD, 4320, 1320, 1095, 195, "cd", VbColor::White, Left, false) \
    X(window, Option, optCasopis, 2880, 1320, 1455, 195, "časopis", VbColor::White, Left, false) \
    /* The loose search: on the search bar's black strip above the box's right end. */ \
    X(window, CheckBox, chkPriblizne, 7350, 735, 945, 195, "přibližně", VbColor::White, Left, false) \
    /* Every medium at once: on the same strip, left of the loose search's box. */ \
    X(window, CheckBox, chkVsechnaMedia, 5640, 735, 1500, 195, "všechna média", VbColor::White, Left, false) \
    X(window, TextBox, txtHledat, 4800, 960, 3495, 285, "", 0x00E0E0E0, Left, false) \
    X(window, Panel, picInformace, 2280, 1680, 6495, 5775, "panel.jpg", VbColor::WindowBackground, Left, false) \
    X(window, Bar, Bar, 1800, 7320, 6855, 135, "", NoColor, Left, false) \
    X(window, Grid, Seznam, 2400, 1560, 6015, 285, "", NoColor, Left, false) \
    X(window, Grid, Hledat, 2400, 1560, 6015, 285, "", NoColor, Left, false) \
    /* "Nenalezeno!" stands in the results table's place. */ \
    X(window, Label, lblNenalezeno, 2400, 1620, 6015, 255, "Nenalezeno!", VbColor::Light, Center, false) \
    /* Below it after a miss, the way forward: its pieces of text, links */ \
    /* and the plain text between them, laid out one after the other on */ \
    /* lines of this height from this place, each line centred. */ \
    ARRAY(Label, lblNabidka, 10, 2400, 1920, 6015, 255, 255, "%1", VbColor::White, Left) \
    X(window, Label, lblNapoveda, 6840, 1320, 1455, 255, "Stiskni ENTER", VbColor::Hint, Right, false) \
    /* The count line lies in front of the search box background, so that a */ \
    /* search's count shows on the search screen, behind the ENTER hint. */ \
    X(window, Label, lblPolozeks, 6200, 1290, 1455, 255, "Celkem položek:", VbColor::Light, Right, false) \
    X(window, Label, lblPolozek, 7695, 1290, 645, 255, "0", VbColor::Light, Left, false) \
    X(window, Label, lblHledany, 3240, 960, 1455, 255, "Hledaný text:", VbColor::Light, Right, false) \
    X(window, Picture, obrHledat, 2385, 720, 6120, 870, "searchbox.gif", NoColor, Left, false) \
    X(window, Picture, imgHledat, 435, 415, 1515, 1380, "search_button.jpg", NoColor, Left, false) \
    X(window, Picture, imgZK, 435, 415, 1515, 1380, "logo.bmp", NoColor, Left, true) \
    X(window, Label, lblI, 2670, 190, 300, 255, "I", VbColor::White, Center, true) \
    X(window, Label, lblH, 2310, 570, 295, 255, "N", VbColor::White, Center, true) \
    X(window, Picture, imgI2, 2630, 80, 420, 405, "iconbutton_lit.gif", NoColor, Left, false) \
    X(window, Picture, imgH2, 2250, 460, 420, 405, "iconbutton_lit.gif", NoColor, Left, false) \
    X(window, Picture, imgI1, 2630, 80, 420, 405, "iconbutton_unlit.gif", NoColor, Left, true) \
    X(window, Picture, imgH1, 2250, 460, 420, 405, "iconbutton_unlit.gif", NoColor, Left, true) \
    X(window, Label, lblCesta, 2760, 1290, 5415, 255, "", VbColor::Light, Left, false) \
    X(window, Picture, imgNadpis, 2400, 1240, 6045, 330, "heading.jpg", NoColor, Left, false) \
    X(window, Label, lblDVD, 7080, 240, 975, 255, "dvd", VbColor::White, Center, true) \
    X(window, Picture, imgDVD2, 6960, 180, 1245, 345, "tab_hi.gif", NoColor, Left, false) \
    X(window, Label, lblCD, 5520, 240, 975, 255, "cd", VbColor::White, Center, true) \
    X(window, Picture, imgCD2, 5400, 180, 1245, 345, "tab_hi.gif", NoColor, Left, false) \
    X(window, Label, lblCasopis, 3960, 240, 975, 255, "časopis", VbColor::White, Center, true) \
    X(window, Picture, imgCasopis2, 3840, 180, 1245, 345, "tab_hi.gif", NoColor, Left, false) \
    /* The menu entries, indexed 1 to 14, from the top. */ \
    ARRAY(Label, lbl, 14, 120, 2320, 1935, 255, 360, "%1", VbColor::White, Center) \
    ARRAY(Picture, img2, 14, 120, 2280, 1980, 345, 360, "menu_hi.gif", NoColor, Left) \
    ARRAY(Picture, img1, 14, 120, 2280, 1980, 345, 360, "menu.gif", NoColor, Left) \
    X(window, Picture, imgDVD1, 6960, 180, 1245, 345, "tab.gif", NoColor, Left, true) \
    X(window, Picture, imgCD1, 5400, 180, 1245, 345, "tab.gif", NoColor, Left, true) \
    X(window, Picture, imgCasopis1, 3840, 180, 1245, 345, "tab.gif", NoColor, Left, true) \
    /* The help panel's own controls. */ \
    X(picNapoveda, Label, Label14, 120, 3480, 375, 255, "3.)", VbColor::PanelCaption, Left, true) \
    X(picNapoveda, Label, Label13, 480, 3480, 5655, 255, "Nalezené záznamy se řadí automaticky podle názvu.", VbColor::White, Left, true) \
    X(picNapoveda, Label, Label12, 120, 2640, 375, 255, "2.)", VbColor::PanelCaption, Left, true) \
    X(picNapoveda, Label, Label11, 480, 2640, 5655, 615, "Pokud zadáte při hledání *, databáze najde všechny položky         z vybrané sekce. Tato operace trvá o něco déle, takže prosím o malé strpení.", VbColor::White, Left, true) \
    X(picNapoveda, Label, Label10, 120, 1560, 375, 255, "1.)", VbColor::PanelCaption, Left, true) \
    X(picNapoveda, Label, Label9, 480, 1560, 5655, 855, "Pro  vyhledání  požadované hry nemusíte vkládat celý název. Stačí zadat pouze část z názvu, ten ale musí být napsán přesně a program vyhledá veškeré záznamy s tímto  řetězcem.            Např: Hledám hru Doom III, tak napíšu Doom.", VbColor::White, Left, true) \
    X(picNapoveda, Label, Label17, 120, 840, 6015, 735, "Právě si prohlížíte databázi Zorviku. Obsahuje veškerá vydaná čísla a jejich obsah.", VbColor::White, Left, true) \
    X(picNapoveda, Picture, Image2, 1320, 0, 3765, 690, "wordmark.gif", NoColor, Left, true) \
    /* The information panel's own controls. */ \
    X(picInformace, Label, Label8, 2400, 2760, 1575, 255, "www.zorvik.cz", VbColor::White, Left, true) \
    X(picInformace, Label, Label7, 120, 2760, 2295, 255, "www stránky Zorviku: ", VbColor::PanelCaption, Left, true) \
    X(picInformace, Label, Label6, 120, 2400, 735, 255, "Kontakt: ", VbColor::PanelCaption, Left, true) \
    X(picInformace, Label, Label5, 960, 2400, 2055, 255, "redakce@zorvik.cz", VbColor::White, Left, true) \
    X(picInformace, Label, Label4, 120, 2040, 1335, 255, "Vytvořeno ve: ", VbColor::PanelCaption, Left, true) \
    X(picInformace, Label, Label3, 1440, 2040, 2055, 255, "Qt 6 a C++20", VbColor::White, Left, true) \
    X(picInformace, Label, Label2, 2160, 1680, 2055, 255, "Redakce Zorviku", VbColor::White, Left, true) \
    X(picInformace, Label, Label1, 120, 1680, 2055, 255, "Pro Zorvik vytvořil: ", VbColor::PanelCaption, Left, true) \
    X(picInformace, Picture, Image1, 1320, 0, 3765, 690, "wordmark.gif", NoColor, Left, true) \
    X(picInformace, Label, Label88, 120, 840, 6015, 735, "Právě si prohlížíte databázi Zorviku. Obsahuje veškerá vydaná čísla a jejich obsah.", VbColor::White, Left, true)
// clang-format on

// What the loose search's check box does, in full: its tooltip and its
// accessible description (UTF-8).
constexpr const char *LooseSearchDescription = "Nerozlišovat velikost písmen ani diakritiku";
// The same for the check box of every medium at once.
constexpr const char *AllMediaDescription = "Hledat v časopise, na cd i na dvd najednou";

class Caption;
class Grid;
class Picture;
class ProgressBar;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The class of each kind of control.
template <ControlKind> struct ControlClass;
template <> struct ControlClass<ControlKind::Panel>
{
    using type = Picture;
};
template <> struct ControlClass<ControlKind::Option>
{
    using type = QRadioButton;
};
template <> struct ControlClass<ControlKind::CheckBox>
{
    using type = QCheckBox;
};
template <> struct ControlClass<ControlKind::TextBox>
{
    using type = QLineEdit;
};
template <> struct ControlClass<ControlKind::Bar>
{
    using type = ProgressBar;
};
template <> struct ControlClass<ControlKind::Grid>
{
    using type = Grid;
};
template <> struct ControlClass<ControlKind::Label>
{
    using type = Caption;
};
template <> struct ControlClass<ControlKind::Picture>
{
    using type = Picture;
};
template <ControlKind Kind> using ControlOf = typename ControlClass<Kind>::type;
