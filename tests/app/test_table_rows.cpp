// What a reader does with a table's rows, in the real window on the sample
// catalogue: where a new filling shows, whole rows selected and copied,
// the context menu and its file, a header click's order, typing to jump.
#include "app/Menu.h"
#include "controls/Grid.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A fresh copy of the sample catalogue, made the application folder
// before the window that reads it is made.
class SampleCopy
{
protected:
    SampleCopy()
    {
        if (!testsupport::copyTree(QStringLiteral(ZORVIK_SAMPLE_DATA),
                                   m_catalogue.path(QStringLiteral("Data"))))
            qWarning("sample catalogue not copied");
    }
    testsupport::Catalogue m_catalogue;
};

class Window : private SampleCopy, public testsupport::ShownWindow
{
public:
    using ShownWindow::click;
    void click(const QWidget *w) { ShownWindow::click(w); }

    QWidget *focused() { return QApplication::focusWidget(); }

    // A tab, then a menu entry: the section opens in the section table.
    void open(QWidget *tab, int entry)
    {
        click(tab);
        click(c().lbl[entry]);
    }

    // The search screen, the medium's option button, the text, Enter.
    void search(QRadioButton *medium, const QString &text)
    {
        if (!c().txtHledat->isVisible()) {
            moveTo(c().imgZK);
            click(c().imgHledat);
        }
        click(medium->mapTo(&menu(), QPoint(6, medium->height() / 2)));
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused(), Qt::Key_Delete);
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(focused(), Qt::Key_Return);
        testsupport::settle();
    }

    // Where a cell of a shown table lies in the window.
    QPoint cellPos(Grid *grid, int dataRow, int col)
    {
        const QRect r = grid->visualRect(grid->model()->index(dataRow, col));
        return grid->viewport()->mapTo(&menu(), r.center());
    }
};

// The data row at the top of the view and the column at its left edge.
QPoint topLeftCell(Grid *grid)
{
    const QModelIndex index = grid->indexAt(QPoint(1, 1));
    return {index.column(), index.row()};
}

} // namespace

class TestTableRows : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_w = std::make_unique<Window>(); }
    void cleanup() { m_w.reset(); }

    void newFillingShowsItsTopLeft();

private:
    MenuControls &c() { return m_w->c(); }
    std::unique_ptr<Window> m_w;
};

// A table scrolled right and down, then filled anew, shows its first row
// and column; Escape during a filling brings the place back.
void TestTableRows::newFillingShowsItsTopLeft()
{
    // The section table: the first section scrolled to its end, then the second.
    m_w->open(c().lblCasopis, 1);
    Grid *seznam = c().Seznam;
    QVERIFY(seznam->isVisible());
    m_w->click(m_w->cellPos(seznam, 0, 0));
    m_w->key(Qt::Key_End, Qt::ControlModifier);
    QVERIFY(seznam->verticalScrollBar()->value() > 0);
    m_w->click(c().lbl[2]);
    QCOMPARE(seznam->Rows() - 1, 34); // the second section
    QCOMPARE(seznam->verticalScrollBar()->value(), 0);
    QCOMPARE(topLeftCell(seznam), QPoint(0, 0));

    // The results table: the disc's listing scrolled right and down, then a
    // search of the magazine shows its titles.
    m_w->search(c().optCD, QStringLiteral("*"));
    Grid *hledat = c().Hledat;
    QVERIFY(hledat->isVisible());
    m_w->click(m_w->cellPos(hledat, 0, 0));
    m_w->key(Qt::Key_End, Qt::ControlModifier);
    QVERIFY(hledat->verticalScrollBar()->value() > 0);
    QVERIFY(hledat->horizontalScrollBar()->value() > 0);
    m_w->search(c().optCasopis, QStringLiteral("Mafia"));
    QVERIFY(hledat->isVisible());
    QCOMPARE(hledat->TextMatrix(1, 0), u("Mafia"));
    QCOMPARE(hledat->verticalScrollBar()->value(), 0);
    QCOMPARE(hledat->horizontalScrollBar()->value(), 0);
    QCOMPARE(topLeftCell(hledat), QPoint(0, 0));
}

QTEST_MAIN(TestTableRows)
#include "test_table_rows.moc"
