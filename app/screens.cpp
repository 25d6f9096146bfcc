/*
 * Switches the window between its information, help and search screens by hiding and showing
 * controls, and gives hover feedback by swapping highlight pictures and label colours. showPanel
 * holds the hiding shared by the information and help screens. The web link goes through an opener
 * kept in a function-local static, which setUrlOpener can replace before a click.
 */
#include "app/screens.h"

#include "controls/Grid.h"
#include "controls/controls.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QRadioButton>

namespace screens {
namespace {

// Built on the first call; whatever setUrlOpener stores here is used by every later openWebLink.
std::function<void(const QUrl &)> &urlOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

// Hides everything on the right-hand side and the section menu, then shows
// the one panel: the information and help screens differ only in it.
void showPanel(MenuControls &c, Picture *other, Picture *panel)
{
    c.Seznam->hide();
    c.obrHledat->hide();
    c.optCasopis->hide();
    c.optCD->hide();
    c.optDVD->hide();
    c.lblHledany->hide();
    c.txtHledat->hide();
    c.lblPolozek->hide();
    c.lblPolozeks->hide();
    c.imgNadpis->hide();
    c.lblCesta->hide();
    c.Hledat->hide();
    c.lblNenalezeno->hide();
    c.lblNapoveda->hide();
    // other is the panel not being shown, so switching between information and help leaves only
    // one of them visible.
    other->hide();
    // Entries are numbered 1 to 14, so the arrays are read from index 1. Each label is reset to
    // white so that no hover colour remains once it is shown again.
    for (int i = 1; i <= 14; ++i) {
        c.img2[i]->hide();
        c.img1[i]->hide();
        c.lbl[i]->setForeColor(VbColor::White);
        c.lbl[i]->hide();
    }
    panel->show();
}

} // namespace

void showInformace(MenuControls &c)
{
    showPanel(c, c.picNapoveda, c.picInformace);
}

void showNapoveda(MenuControls &c)
{
    showPanel(c, c.picInformace, c.picNapoveda);
}

void showHledat(MenuControls &c)
{
    c.picInformace->hide();
    c.picNapoveda->hide();
    c.lblCesta->hide();
    c.lblPolozek->hide();
    c.lblPolozeks->hide();
    c.imgNadpis->hide();
    c.txtHledat->show();
    c.optCasopis->show();
    c.optCD->show();
    c.optDVD->show();
    c.lblHledany->show();
    c.obrHledat->show();
    c.lblNapoveda->show();
    c.Seznam->hide();
    // Focus goes to the search box so that typing starts there at once.
    c.txtHledat->setFocus();
}

void bareSurface(MenuControls &c)
{
    c.imgCD2->hide();
    c.imgDVD2->hide();
    c.imgCasopis2->hide();
    c.lblCasopis->setForeColor(VbColor::White);
    c.lblCD->setForeColor(VbColor::White);
    c.imgH2->hide();
    c.imgI2->hide();
    c.lblDVD->setForeColor(VbColor::White);
    c.imgHledat->hide();
    // Only the highlight pictures are hidden here; img1 and the entry labels stay visible.
    for (int i = 1; i <= 14; ++i) {
        c.img2[i]->hide();
        c.lbl[i]->setForeColor(VbColor::White);
    }
}

void hover(MenuControls &c, Hover over, int entry)
{
    switch (over) {
    case Hover::Casopis:
        // The DVD tab's highlight is left as it is.
        c.imgCasopis2->show();
        c.imgCD2->hide();
        c.lblCasopis->setForeColor(VbColor::Hover);
        c.lblCD->setForeColor(VbColor::White);
        c.lblDVD->setForeColor(VbColor::White);
        break;
    case Hover::CD:
        c.imgCD2->show();
        c.imgCasopis2->hide();
        c.imgDVD2->hide();
        c.lblCD->setForeColor(VbColor::Hover);
        c.lblCasopis->setForeColor(VbColor::White);
        c.lblDVD->setForeColor(VbColor::White);
        break;
    case Hover::DVD:
        // The magazine tab's highlight is left as it is.
        c.imgDVD2->show();
        c.imgCD2->hide();
        c.lblDVD->setForeColor(VbColor::Hover);
        c.lblCasopis->setForeColor(VbColor::White);
        c.lblCD->setForeColor(VbColor::White);
        break;
    case Hover::Entry:
        // An entry outside 1 to 14, including the default 0, changes nothing, which also keeps the
        // array indexes in range.
        if (entry < 1 || entry > 14)
            return;
        // Every highlight is cleared first, so after this case exactly one entry is highlighted:
        // moving from entry 3 to entry 5 hides img2[3] and shows img2[5].
        for (int i = 1; i <= 14; ++i) {
            c.img2[i]->hide();
            c.lbl[i]->setForeColor(VbColor::White);
        }
        c.img2[entry]->show();
        c.lbl[entry]->setForeColor(VbColor::Hover);
        break;
    case Hover::LetterI:
        c.imgH2->hide();
        c.imgI2->show();
        break;
    case Hover::LetterH:
        c.imgH2->show();
        c.imgI2->hide();
        break;
    case Hover::Logo:
        c.imgHledat->show();
        break;
    case Hover::WebLink:
        // Over the link it takes the caption colour; over the rest of the panel it takes the
        // window's background colour.
        c.Label8->setForeColor(VbColor::PanelCaption);
        break;
    case Hover::InfoPanel:
        c.Label8->setForeColor(VbColor::WindowBackground);
        break;
    }
}

void optionClicked(MenuControls &c)
{
    c.txtHledat->setFocus();
}

void openWebLink(MenuControls &)
{
    // The controls are not used; the address always comes from webAddress.
    urlOpener()(webAddress());
}

QUrl webAddress()
{
    return QUrl(QStringLiteral("http://www.zorvik.cz"));
}

void setUrlOpener(std::function<void(const QUrl &)> opener)
{
    // The opener stays in force for every later click until it is replaced again.
    urlOpener() = std::move(opener);
}

} // namespace screens
