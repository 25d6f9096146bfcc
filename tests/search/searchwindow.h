#pragma once

// The real window on a fresh copy of a catalogue fixture, driven as a person
// drives the search: the pointer over the logo brings up the search button,
// a click on it shows the search screen, a click picks the medium, the text
// is typed into the box that has the focus and Enter starts the search.

#include "controls/Grid.h"
#include "app/Menu.h"
#include "controls/ProgressBar.h"
#include "catalogue/codepage.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <memory>

// Runs a search through the window and leaves the calling test function
// when the search could not be run.
#define SEARCH(w, medium, text)                                                                              \
    do {                                                                                                     \
        (w).search(medium, text);                                                                            \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

namespace searchtest {

// The medium searched; All: the check box "všechna média".
enum class Disc { Casopis, CD, DVD, All };

class SearchWindow : public testsupport::GuiWindow
{
public:
    explicit SearchWindow(const QString &fixture) : GuiWindow(fixture) {}

    Grid *table() { return c().Hledat; }

    using GuiWindow::click;
    void click(QWidget *w) { GuiWindow::click(w); }

    // The pointer over the logo shows the search button; its click shows the
    // search screen with the focus in the box.
    void openSearchScreen()
    {
        moveTo(c().imgZK);
        QVERIFY(c().imgHledat->isVisible());
        click(c().imgHledat);
        QVERIFY(c().txtHledat->isVisible());
    }

    void chooseMedium(Disc medium)
    {
        QRadioButton *option = medium == Disc::Casopis ? c().optCasopis
                               : medium == Disc::CD    ? c().optCD
                                                       : c().optDVD;
        // On its round button: only the button and its caption take the click.
        click(option->mapTo(&menu(), QPoint(6, option->height() / 2)));
        QVERIFY(option->isChecked());
    }

    // Checks or clears the loose search's check box "přibližně" on the
    // search screen by a click on its square, where a person clicks.
    void setLoose(bool on)
    {
        if (!c().txtHledat->isVisible())
            openSearchScreen();
        QCheckBox *box = c().chkPriblizne;
        QVERIFY(box->isVisible());
        if (box->isChecked() != on)
            click(box->mapTo(&menu(), QPoint(6, box->height() / 2)));
        QCOMPARE(box->isChecked(), on);
    }

    // Checks or clears the check box "všechna média" by a click on its square.
    void setAllMedia(bool on)
    {
        if (!c().txtHledat->isVisible())
            openSearchScreen();
        QCheckBox *box = c().chkVsechnaMedia;
        QVERIFY(box->isVisible());
        if (box->isChecked() != on)
            click(box->mapTo(&menu(), QPoint(6, box->height() / 2)));
        QCOMPARE(box->isChecked(), on);
    }

    QWidget *focused() { return QApplication::focusWidget(); }

    // Types text into the focused widget, key by key. QTest::keyClicks passes
    // only Latin-1 characters, so the others go as key events with their text.
    void type(const QString &text)
    {
        for (QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(focused(), ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    // Empties the box as a person does: select all, then delete.
    void clearBox()
    {
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused(), Qt::Key_Delete);
    }

    void pressEnter()
    {
        QTest::keyClick(focused(), Qt::Key_Return);
        testsupport::settle();
    }

    // The whole search: the search screen (unless it shows already), the
    // medium, the text, Enter.
    void search(Disc medium, const QString &text)
    {
        if (!c().txtHledat->isVisible())
            openSearchScreen();
        chooseMedium(medium);
        QCOMPARE(focused(), static_cast<QWidget *>(c().txtHledat));
        clearBox();
        type(text);
        QCOMPARE(c().txtHledat->text(), text);
        pressEnter();
    }

    // The cells of a row, columns 0 to Cols - 1.
    QStringList row(int r)
    {
        QStringList cells;
        for (int col = 0; col < table()->Cols(); ++col)
            cells << table()->TextMatrix(r, col);
        return cells;
    }

    // Every data row as "cell|cell|...".
    QStringList dataRows()
    {
        QStringList rows;
        for (int r = 1; r < table()->Rows(); ++r)
            rows << row(r).join(QLatin1Char('|'));
        return rows;
    }

    // Column 0 and column 3 of every data row, "title|section".
    QStringList titlesAndSections()
    {
        QStringList rows;
        for (int r = 1; r < table()->Rows(); ++r)
            rows << table()->TextMatrix(r, 0) + QLatin1Char('|') + table()->TextMatrix(r, 3);
        return rows;
    }

    QList<int> widths()
    {
        QList<int> w;
        for (int col = 0; col < table()->Cols(); ++col)
            w << table()->ColWidth(col);
        return w;
    }

    // Catalogue edits for a case: "rm <relative path>" removes a file,
    // "set <section>/<key>=<value>" stores a value, "del <section>/<key>"
    // removes a key from the index.
    void edit(const QStringList &edits)
    {
        for (const QString &e : edits) {
            if (e.startsWith(QLatin1String("rm "))) {
                QVERIFY2(QFile::remove(catalogue().path(e.mid(3))), qPrintable(e));
            } else if (e.startsWith(QLatin1String("set "))) {
                const QString rest = e.mid(4);
                const qsizetype slash = rest.indexOf(QLatin1Char('/'));
                const qsizetype eq = rest.indexOf(QLatin1Char('='));
                setKey(rest.left(slash), rest.mid(slash + 1, eq - slash - 1), rest.mid(eq + 1));
            } else if (e.startsWith(QLatin1String("del "))) {
                const QString rest = e.mid(4);
                const qsizetype slash = rest.indexOf(QLatin1Char('/'));
                setKey(rest.left(slash), rest.mid(slash + 1), std::nullopt);
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown edit: ") + e));
            }
        }
    }

private:
    // Rewrites one key of the index in place (or drops it); a key that is
    // not there yet goes at the end of its section.
    void setKey(const QString &section, const QString &key, std::optional<QString> value)
    {
        const QString text = cp1250::decode(catalogue().read(QStringLiteral("Data/Sekce.ini")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        QString current;
        qsizetype lastOfSection = -1;
        bool done = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i];
            if (line.startsWith(QLatin1Char('['))) {
                current = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
                continue;
            }
            if (current.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            if (!line.isEmpty())
                lastOfSection = i;
            if (line.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                if (value)
                    lines[i] = key + QLatin1Char('=') + *value;
                else
                    lines.removeAt(i);
                done = true;
                break;
            }
        }
        if (!done && value) {
            QVERIFY2(lastOfSection >= 0, qPrintable(section));
            lines.insert(lastOfSection + 1, key + QLatin1Char('=') + *value);
        }
        catalogue().write(QStringLiteral("Data/Sekce.ini"),
                          cp1250::encode(lines.join(QStringLiteral("\r\n"))));
    }
};

} // namespace searchtest
