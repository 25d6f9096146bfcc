// What a reader does with a table's rows, in the real window on the sample
// catalogue: where a new filling shows, whole rows selected and copied,
// the context menu and its file, a header click's order, typing to jump.
#include "app/Menu.h"
#include "controls/Grid.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>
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
    Window() { menu().setCatalogue(m_catalogue.value()); }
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

// Types path into the file dialog's name field and accepts it, again
// until it closes (the dialog reads its folder on a thread of its own).
void saveTo(QFileDialog *dialog, const QString &path)
{
    QPointer<QFileDialog> guard(dialog);
    auto *timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, guard, path] {
        if (!guard || !guard->isVisible()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        // The name typed into the name field, as a person types it.
        if (auto *name = guard->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        QMetaObject::invokeMethod(guard, "accept");
    });
    timer->start();
}

// Runs step on the modal dialog of type T once it shows with the focus.
template <class T> void whenOpen(std::function<void(T *)> step)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step(dialog);
    });
    timer->start();
}

// The data rows whose every cell is selected, 1 for the first.
QList<int> selectedRows(Grid *grid)
{
    QList<int> rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->selectionModel()->isRowSelected(r, QModelIndex()))
            rows << r + 1;
    }
    return rows;
}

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
    void listingCopiedWhole();
    void rowsSelectedAndEscape();
    void contextMenu_data();
    void contextMenu();
    void savedAsCsv();
    void saveErrorNamesTheFile();
    void headerClickSorts();
    void typingJumps();

private:
    Grid *listMagazine();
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

// The magazine's listing in the results table, its first cell clicked.
Grid *TestTableRows::listMagazine()
{
    m_w->search(c().optCasopis, QStringLiteral("*"));
    Grid *hledat = c().Hledat;
    if (!hledat->isVisible() || hledat->Rows() != 196)
        return nullptr;
    m_w->click(m_w->cellPos(hledat, 0, 0));
    return hledat;
}

// Ctrl+A, Ctrl+C on the listing: the header line and every row, four
// tab-separated fields each, and an HTML table beside them.
void TestTableRows::listingCopiedWhole()
{
    Grid *hledat = listMagazine();
    QVERIFY(hledat);
    QGuiApplication::clipboard()->clear();
    m_w->key(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedRows(hledat).size(), 195);
    m_w->key(Qt::Key_C, Qt::ControlModifier);
    const QStringList lines =
        QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 196);
    QCOMPARE(lines[0], u("Název\tČíslo ZK\tStrana\tSekce"));
    for (const QString &line : lines)
        QCOMPARE(line.split(QLatin1Char('\t')).size(), 4);
    QCOMPARE(lines[1].split(QLatin1Char('\t')).mid(0, 3),
             (QStringList{hledat->TextMatrix(1, 0), hledat->TextMatrix(1, 1), hledat->TextMatrix(1, 2)}));
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime->hasHtml());
    QCOMPARE(mime->html().count(u("<tr>")), 196);
}

// A click selects one cell as ever; Shift and Ctrl select rows; Escape
// ends the row selection and stays; the next Escape leaves as before.
// Ctrl+C without a row selection copies the current row.
void TestTableRows::rowsSelectedAndEscape()
{
    Grid *hledat = listMagazine();
    QVERIFY(hledat);
    m_w->click(m_w->cellPos(hledat, 1, 1));
    QCOMPARE(hledat->selectionModel()->selectedIndexes().size(), 1);
    QVERIFY(selectedRows(hledat).isEmpty());
    QGuiApplication::clipboard()->clear();
    m_w->key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);
    QVERIFY(QGuiApplication::clipboard()->text().contains(hledat->TextMatrix(2, 0)));

    const QPoint fourth = m_w->cellPos(hledat, 3, 0);
    m_w->moveTo(fourth);
    QTest::mouseClick(m_w->window(), Qt::LeftButton, Qt::ShiftModifier, fourth);
    testsupport::settle();
    QCOMPARE(selectedRows(hledat), (QList<int>{2, 3, 4}));
    const QPoint sixth = m_w->cellPos(hledat, 5, 2);
    m_w->moveTo(sixth);
    QTest::mouseClick(m_w->window(), Qt::LeftButton, Qt::ControlModifier, sixth);
    testsupport::settle();
    QCOMPARE(selectedRows(hledat), (QList<int>{2, 3, 4, 6}));
    m_w->key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(selectedRows(hledat), (QList<int>{6, 7}));

    m_w->key(Qt::Key_Escape);
    QVERIFY(selectedRows(hledat).isEmpty());
    QCOMPARE(hledat->selectionModel()->selectedIndexes().size(), 1);
    QVERIFY(hledat->isVisible());
    QVERIFY(c().txtHledat->isVisible());
    m_w->key(Qt::Key_Escape);
    QVERIFY(!hledat->isVisible());
    QVERIFY(!c().txtHledat->isVisible());
}

void TestTableRows::contextMenu_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("right click") << "right click";
    QTest::newRow("menu key") << "menu key";
    QTest::newRow("Shift+F10") << "shift f10";
}

// The context menu's entries, and its copy of the rows selected.
void TestTableRows::contextMenu()
{
    QFETCH(QString, how);
    Grid *hledat = listMagazine();
    QVERIFY(hledat);
    const QPoint third = m_w->cellPos(hledat, 2, 0);
    m_w->moveTo(third);
    QTest::mouseClick(m_w->window(), Qt::LeftButton, Qt::ShiftModifier, third);
    testsupport::settle();
    QCOMPARE(selectedRows(hledat), (QList<int>{1, 2, 3}));
    if (how == "right click")
        QTest::mouseClick(m_w->window(), Qt::RightButton, {}, third);
    else if (how == "menu key")
        QTest::keyClick(m_w->window(), Qt::Key_Menu);
    else
        QTest::keyClick(m_w->window(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << action->text() + QLatin1Char('|') + action->shortcut().toString();
    QCOMPARE(entries,
             (QStringList{u("Kopírovat řádky|Ctrl+C"), u("Vybrat vše|Ctrl+A"), u("Uložit jako…|Ctrl+S")}));
    // The selection stays for the menu.
    QCOMPARE(selectedRows(hledat), (QList<int>{1, 2, 3}));
    QGuiApplication::clipboard()->clear();
    const QPoint copy = menu->actionGeometry(menu->actions().at(0)).center();
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, copy);
    testsupport::settle();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 4);
}

// "Uložit jako…" (Ctrl+S) of the whole listing as CSV through the file
// dialog: a byte-order mark, the header and 195 rows, Czech letters intact.
void TestTableRows::savedAsCsv()
{
    Grid *hledat = listMagazine();
    QVERIFY(hledat);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vypis"));
    bool dialogSeen = false;
    whenOpen<QFileDialog>([&](QFileDialog *dialog) {
        dialogSeen = true;
        dialog->selectNameFilter(dialog->nameFilters().at(0));
        saveTo(dialog, path);
    });
    m_w->key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialogSeen);
    QFile file(path + QStringLiteral(".csv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines =
        QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 196);
    QCOMPARE(lines[0], u("Název,Číslo ZK,Strana,Sekce"));
    QVERIFY(QString::fromUtf8(bytes).contains(u("Kronika Železného meče")));
}

// A file that cannot be written: a message box names it and the reason;
// nothing is written.
void TestTableRows::saveErrorNamesTheFile()
{
    Grid *hledat = listMagazine();
    QVERIFY(hledat);
    // A file's name where a folder should be: no file can be made there,
    // as root neither.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("soubor"));
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = notAFolder + QStringLiteral("/vypis.csv");
    QString said;
    whenOpen<QFileDialog>([&](QFileDialog *dialog) {
        saveTo(dialog, path);
        whenOpen<QMessageBox>([&](QMessageBox *box) {
            said = box->text();
            box->accept();
        });
    });
    m_w->key(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!said.isEmpty());
    QVERIFY2(said.contains(path) && said.size() > path.size() + 20, qPrintable(said));
    QVERIFY(!QFile::exists(path));
}

// A click on a header orders the rows by its column, a second click the
// other way; the arrow shows on the header until a new search.
void TestTableRows::headerClickSorts()
{
    m_w->search(c().optCasopis, u("Železného"));
    Grid *hledat = c().Hledat;
    QVERIFY(hledat->isVisible());
    const auto issues = [hledat] {
        QStringList cells;
        for (int r = 1; r < hledat->Rows(); ++r)
            cells << hledat->TextMatrix(r, 1);
        return cells;
    };
    const QStringList titleOrder = issues();
    QCOMPARE(titleOrder.size(), 4);
    QHeaderView *header = hledat->horizontalHeader();
    const QImage atRest = header->grab().toImage();
    const auto clickHeader = [&](int col) {
        const QPoint pos = header->mapTo(
            &m_w->menu(), QPoint(header->sectionViewportPosition(col) + 10, header->height() / 2));
        m_w->click(pos);
    };
    clickHeader(1);
    QCOMPARE(issues(), (QStringList{"9/2002", "12/2002", "1/2003", "3/2003"}));
    QVERIFY(header->grab().toImage() != atRest);
    clickHeader(1);
    QCOMPARE(issues(), (QStringList{"3/2003", "1/2003", "12/2002", "9/2002"}));

    // Ctrl+Shift+1 from the table: the title column.
    m_w->click(m_w->cellPos(hledat, 0, 0));
    m_w->key(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(issues(), titleOrder);

    m_w->search(c().optCasopis, u("Železného"));
    QCOMPARE(issues(), titleOrder);
    QCOMPARE(header->grab().toImage(), atRest);
}

// Letters typed in a table move to the first title that begins with them,
// folded; within a second they go on with the same beginning. The top
// row's Czech letters jump there too, and open no menu entry.
void TestTableRows::typingJumps()
{
    const auto type = [this](const QString &text, int key = Qt::Key_unknown) {
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, m_w->window(), Qt::Key(key), QString(ch), Qt::NoModifier);
        testsupport::settle();
    };
    const auto currentTitle = [](Grid *grid) { return grid->TextMatrix(grid->currentIndex().row() + 1, 0); };

    // Outside a table "š" (the key of 3 on the Czech layout) opens entry 3;
    // in the section table it jumps and opens no entry.
    m_w->click(c().lblCasopis);
    QVERIFY(!qobject_cast<Grid *>(QApplication::focusWidget()));
    type(u("š"), 0x0160);
    Grid *seznam = c().Seznam;
    QTRY_VERIFY(seznam->isVisible());
    const QString third = c().lblCesta->text();
    m_w->click(c().lbl[1]);
    QCOMPARE(seznam->Rows() - 1, 51);
    const QString first = c().lblCesta->text();
    QVERIFY(first != third);
    m_w->click(m_w->cellPos(seznam, 0, 0));
    type(u("š"), 0x0160);
    QVERIFY2(currentTitle(seznam).startsWith(u("S")), qPrintable(currentTitle(seznam)));
    QCOMPARE(c().lblCesta->text(), first);
    QCOMPARE(seznam->Rows() - 1, 51);

    // In the results: folded letters, then after a second a new beginning.
    Grid *hledat = listMagazine();
    QVERIFY(hledat);
    type(QStringLiteral("zav"));
    QVERIFY2(currentTitle(hledat).startsWith(u("Závody")), qPrintable(currentTitle(hledat)));
    QVERIFY(hledat->visualRect(hledat->currentIndex()).intersects(hledat->viewport()->rect()));
    QTest::qWait(Grid::JumpInterval + 100);
    type(QStringLiteral("ma"));
    QVERIFY2(currentTitle(hledat).startsWith(u("Ma")), qPrintable(currentTitle(hledat)));
}

QTEST_MAIN(TestTableRows)
#include "test_table_rows.moc"
