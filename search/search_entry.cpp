// Enter in the search box: the prompt for an empty text, the full listing
// for a lone "*", and otherwise the search of the selected medium.
#include "search/search.h"
#include "search/search_steps.h"

#include "app/Grid.h"
#include "app/LongWork.h"
#include "app/controls.h"

#include <QLineEdit>
#include <QRadioButton>

namespace search {

namespace {

void enter(MenuControls &c)
{
    c.lblPolozek->setText(QStringLiteral("0"));
    bool vypsano = false;
    // Three separate tests, each reading the text and its button afresh;
    // the buttons are one group, so at most one passes.
    if (c.txtHledat->text() == QLatin1String("*") && c.optCasopis->isChecked() && Vypis(c, Medium::Casopis))
        vypsano = true;
    if (c.txtHledat->text() == QLatin1String("*") && c.optCD->isChecked() && Vypis(c, Medium::CD))
        vypsano = true;
    if (c.txtHledat->text() == QLatin1String("*") && c.optDVD->isChecked() && Vypis(c, Medium::DVD))
        vypsano = true;

    if (c.txtHledat->text().isEmpty()) {
        // "Nenalezeno!" stands in the results table's place and goes with it.
        c.Hledat->hide();
        c.lblNenalezeno->hide();
        c.lblHledany->setText(QStringLiteral("Zadejte hledaný text!"));
        c.lblHledany->show();
    } else if (!vypsano) {
        Hledati(c);
    }
}

} // namespace

void enterPressed(MenuControls &c)
{
    LongWork::run(c.window, [&] { enter(c); });
}

void Hledati(MenuControls &c)
{
    c.Hledat->setRows(1);
    c.Hledat->setCols(4);
    c.Seznam->setRows(1);
    if (c.optCasopis->isChecked())
        Casopis(c);
    if (c.optCD->isChecked())
        CD(c);
    if (c.optDVD->isChecked())
        DVD(c);
}

} // namespace search
