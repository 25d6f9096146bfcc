// Enter in the search box: the prompt for an empty text, the full listing
// for a lone "*", and otherwise the search of the selected medium.

#include "search/search.h"
#include "search/search_steps.h"

#include "controls/Grid.h"
#include "controls/WindowSnapshot.h"
#include "controls/controls.h"

#include <QLineEdit>
#include <QRadioButton>

namespace search {

void enterPressed(MenuControls &c)
{
    Entry entry;
    entry.before = std::make_shared<WindowSnapshot>(c.window);
    entry.text = c.txtHledat->text();
    // The buttons are one group, so at most one is checked.
    if (c.optCasopis->isChecked())
        entry.medium = Medium::Casopis;
    else if (c.optCD->isChecked())
        entry.medium = Medium::CD;
    else if (c.optDVD->isChecked())
        entry.medium = Medium::DVD;

    c.lblPolozek->setText(QStringLiteral("0"));
    if (entry.text == QLatin1String("*") && entry.medium) {
        Vypis(c, entry);
    } else if (entry.text.isEmpty()) {
        // "Nenalezeno!" stands in the results table's place and goes with it.
        c.Hledat->hide();
        c.lblNenalezeno->hide();
        c.lblHledany->setText(QStringLiteral("Zadejte hledaný text!"));
        c.lblHledany->show();
    } else {
        Hledati(c, entry);
    }
}

} // namespace search
