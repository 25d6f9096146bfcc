// Opening a section from the menu and the section table's layout, driven
// through clicks on the real window, on the catalogue tests/fixtures/sections.
#include "controls/Grid.h"
#include "app/Menu.h"
#include "controls/ProgressBar.h"
#include "catalogue/Module2.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <climits>

namespace {

const QStringList MagazineHeaders{"Název hry:", "Číslo ZK:", "Strana:"};
const QStringList DiscHeaders{"Název hry:", "Číslo ZK:", "Verze:"};

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

class TestOpenSection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openings_data();
    void openings();
    void countWrittenInPlace_data();
    void countWrittenInPlace();
    void blankAndTabLinesAreRecords();
    void specialEntryListsSubSections_data();
    void specialEntryListsSubSections();
    void specialListingKeepsTheOpenTable();
    void subSectionsUntilTabClick();
    void columnLayouts_data();
    void columnLayouts();
    void unreadableRecordFile_data();
    void unreadableRecordFile();
    void unwritableIndex_data();
    void unwritableIndex();
    void openingHidesTheSearchScreen();
    void openingHidesThePanels_data();
    void openingHidesThePanels();
    void barAdvancesWhileLoading_data();
    void barAdvancesWhileLoading();
    void recordFileInUtf8();

private:
    MenuControls &c() { return m_w->menu().controls(); }
    Grid *seznam() { return c().Seznam; }
    void click(QWidget *w);
    void open(const QString &tab, const QList<int> &entries);
    QStringList rows();
    QString stored(const QString &section, const QString &key);
    void verifyLoadedTable(const QString &count);

    std::unique_ptr<testsupport::GuiWindow> m_w;
    QString m_immutable; // a file made immutable by a test, to be freed again
};

void TestOpenSection::init()
{
    m_w = std::make_unique<testsupport::GuiWindow>("sections");
}

void TestOpenSection::cleanup()
{
    if (!m_immutable.isEmpty()) {
        testsupport::setImmutable(m_immutable, false);
        m_immutable.clear();
    }
    m_w.reset();
}

void TestOpenSection::click(QWidget *w)
{
    QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    const QPoint pos = w->mapTo(&m_w->menu(), w->rect().center());
    QCOMPARE(m_w->menu().childAt(pos), w); // nothing lies in front of it
    m_w->click(pos);
}

// A click on a tab, then on the menu entries in turn.
void TestOpenSection::open(const QString &tab, const QList<int> &entries)
{
    click(m_w->menu().findChild<QWidget *>(tab));
    for (int n : entries)
        click(c().lbl[n]);
}

// The data rows as they stand, cells joined by '|'.
QStringList TestOpenSection::rows()
{
    QStringList out;
    for (int r = 1; r < seznam()->Rows(); ++r) {
        QStringList cells;
        for (int col = 0; col < seznam()->Cols(); ++col)
            cells << seznam()->TextMatrix(r, col);
        out << cells.join('|');
    }
    return out;
}

QString TestOpenSection::stored(const QString &section, const QString &key)
{
    return Module2::CtiHodnotu(section, key, "(missing)", 5000, m_w->catalogue().indexPath());
}

// What every finished opening shows: the table with its heading, path and
// count; the bar hidden at 0.
void TestOpenSection::verifyLoadedTable(const QString &count)
{
    QVERIFY(seznam()->isVisible());
    QVERIFY(c().imgNadpis->isVisible());
    QVERIFY(c().lblCesta->isVisible());
    QVERIFY(c().lblPolozek->isVisible());
    QVERIFY(c().lblPolozeks->isVisible());
    QCOMPARE(c().lblPolozeks->text(), u("Celkem položek:"));
    QCOMPARE(c().lblPolozek->text(), count);
    QCOMPARE(seznam()->Rows() - 1, count.toInt());
    QVERIFY(!c().Bar->isVisible());
    QCOMPARE(c().Bar->Value(), 0);
    // The table's height in pixels is the height in twips, 15 to a pixel.
    QCOMPARE(seznam()->height(), qRound(seznam()->Height() / 15.0));
    QCOMPARE(seznam()->verticalScrollBarPolicy(),
             seznam()->ScrollBars() == 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TestOpenSection::openings_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<int>("barMax"); // the count stored before the opening
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("scrollBars");
    QTest::addColumn<QString>("section"); // where the count is written
    QTest::addColumn<QString>("key");

    QStringList hry21, hry22;
    for (int i = 1; i <= 22; ++i) {
        const QString row = QString("Hra %1|%2|%3").arg(i, 2, 10, QChar('0')).arg(i).arg(i + 10);
        if (i <= 21)
            hry21 << row;
        hry22 << row;
    }

    // Numbers first and by value, then texts in Czech order (Č after C);
    // the empty line is no record, the fourth field is not shown.
    QTest::newRow("magazine, sorted")
        << "lblCasopis" << QList<int>{1} << u("Časopis > Recenze") << MagazineHeaders
        << QStringList{"2|3|4",         "10|1|2",         "Civilizace|5|6",
                       u("Čtvrtý|9|1"), "Doom III|40|22", u("Zaklínač|45|12")}
        << 5 << 7 * 245 << 0 << "Casopis"
        << "Polozek1";
    QTest::newRow("empty lines only") << "lblCasopis" << QList<int>{3} << u("Časopis > Prázdná")
                                      << MagazineHeaders << QStringList{} << 7 << 245 << 0 << "Casopis"
                                      << "Polozek3";
    QTest::newRow("empty file, no count stored")
        << "lblCasopis" << QList<int>{6} << u("Časopis > Nula") << QStringList{u("Název:"), u("Číslo ZK:")}
        << QStringList{} << 1 << 245 << 0 << "Casopis"
        << "Polozek6";
    QTest::newRow("21 records") << "lblCasopis" << QList<int>{4} << u("Časopis > Jednadvacet")
                                << MagazineHeaders << hry21 << 3 << 5390 << 0 << "Casopis"
                                << "Polozek4";
    QTest::newRow("22 records") << "lblCasopis" << QList<int>{5} << u("Časopis > Dvaadvacet")
                                << MagazineHeaders << hry22 << 30 << 5535 << 2 << "Casopis"
                                << "Polozek5";
    QTest::newRow("magazine special, stored 0")
        << "lblCasopis" << QList<int>{7, 1} << u("Časopis > Speciál > Historie")
        << QStringList{u("Článek:"), u("Číslo ZK:")}
        << QStringList{"Historie Zorviku|1", "Jak vznikal Zorvik|50"} << 0 << 3 * 245 << 0
        << "Casopis Special"
        << "Polozek1";
    QTest::newRow("cd special 2") << "lblCD" << QList<int>{3, 2} << u("CD > Speciál > Bonusová videa")
                                  << QStringList{"Video:", u("Číslo ZK:"), u("Délka:")}
                                  << QStringList{"Anketa|9|1:05", u("Šachy|8|3:20"), u("Zákulisí|10|12:00")}
                                  << 99 << 4 * 245 << 0 << "CD Special"
                                  << "Polozek2";
    // In the special listing even the entry named "speciál" is a sub-section.
    QTest::newRow("cd special named speciál")
        << "lblCD" << QList<int>{3, 3} << u("CD > Speciál > speciál")
        << QStringList{u("Název:"), u("Číslo ZK:")} << QStringList{u("Další disk|12"), u("Speciální disk|11")}
        << 9 << 3 * 245 << 0 << "CD Special"
        << "Polozek3";
    QTest::newRow("cd own section") << "lblCD" << QList<int>{2} << u("CD > Patche") << DiscHeaders
                                    << QStringList{"Doom|2|1.1"} << 33 << 2 * 245 << 0 << "CD"
                                    << "Polozek2";
    QTest::newRow("count not a number") << "lblDVD" << QList<int>{9} << u("DVD > Počet slovem") << DiscHeaders
                                        << QStringList{"Alfa|1|v1", "Beta|2|v2"} << 1 << 3 * 245 << 0 << "DVD"
                                        << "Polozek9";
    QTest::newRow("count below 0") << "lblDVD" << QList<int>{10} << u("DVD > Záporný")
                                   << QStringList{"Název hry:", u("Číslo ZK:")}
                                   << QStringList{"Alfa|1", "Beta|2"} << 1 << 3 * 245 << 0 << "DVD"
                                   << "Polozek10";
    QTest::newRow("huge counts") << "lblDVD" << QList<int>{11} << u("DVD > Obrovský")
                                 << QStringList{"Název hry:", u("Číslo ZK:"), ""}
                                 << QStringList{"Alfa|1|v1" + QString(61, '|'),
                                                "Beta|2|v2" + QString(61, '|')}
                                 << INT_MAX << 3 * 245 << 0 << "DVD"
                                 << "Polozek11";
}

void TestOpenSection::openings()
{
    QFETCH(QString, tab);
    QFETCH(QList<int>, entries);
    QFETCH(QString, path);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, expectedRows);
    QFETCH(int, barMax);
    QFETCH(int, height);
    QFETCH(int, scrollBars);
    QFETCH(QString, section);
    QFETCH(QString, key);

    open(tab, entries);
    const QString count = QString::number(expectedRows.size());
    verifyLoadedTable(count);
    QCOMPARE(c().lblCesta->text(), path);
    for (int col = 0; col < headers.size(); ++col)
        QCOMPARE(seznam()->TextMatrix(0, col), headers.at(col));
    QCOMPARE(rows(), expectedRows);
    QCOMPARE(c().Bar->Max(), barMax);
    QCOMPARE(stored(section, key), count);
    QCOMPARE(seznam()->Height(), height);
    QCOMPARE(seznam()->ScrollBars(), scrollBars);
    QCOMPARE(m_w->menu().browseState().CisloSekce, qint16(entries.last()));
    // The menu stays as it was.
    QVERIFY(c().lbl[1]->isVisible());
}

// The index after the write-back, byte for byte: only the count's line
// changes, in its place.
void TestOpenSection::countWrittenInPlace_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("magazine") << "lblCasopis" << QList<int>{1} << QByteArray("Polozek1=5\r\n")
                              << QByteArray("Polozek1=6\r\n");
    QTest::newRow("cd special 2") << "lblCD" << QList<int>{3, 2} << QByteArray("Polozek2=99\r\n")
                                  << QByteArray("Polozek2=3\r\n");
    QTest::newRow("cd own section") << "lblCD" << QList<int>{2} << QByteArray("Polozek2=33\r\n")
                                    << QByteArray("Polozek2=1\r\n");
}

void TestOpenSection::countWrittenInPlace()
{
    QFETCH(QString, tab);
    QFETCH(QList<int>, entries);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QByteArray original = m_w->catalogue().read("Data/Sekce.ini");
    QCOMPARE(original.count(before), 1);
    QByteArray expected = original;
    expected.replace(before, after);
    open(tab, entries);
    QCOMPARE(m_w->catalogue().read("Data/Sekce.ini"), expected);
    // A second opening finds the count it wrote and leaves the file as it is.
    click(c().lbl[entries.last()]);
    QCOMPARE(m_w->catalogue().read("Data/Sekce.ini"), expected);
}

// A line of blanks and a line holding a lone tab are records; the empty
// line between them is not; the last line needs no line end.
void TestOpenSection::blankAndTabLinesAreRecords()
{
    open("lblCasopis", {2});
    verifyLoadedTable("5");
    QStringList got = rows();
    got.sort();
    QCOMPARE(got, (QStringList{"   |", "Anna|3", "Bob|", "Gabe Newell|12", "|"}));
    QCOMPARE(stored("Casopis", "Polozek2"), QString("5"));
    QCOMPARE(c().Bar->Max(), 1); // no count stored before: the bar's maximum is 1
    QCOMPARE(seznam()->Height(), 6 * 245);
}

void TestOpenSection::specialEntryListsSubSections_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("časopis") << "lblCasopis" << 7 << QStringList{" Historie"};
    QTest::newRow("cd") << "lblCD" << 3 << QStringList{" Soundtracky", u(" Bonusová videa"), u(" speciál")};
}

void TestOpenSection::specialEntryListsSubSections()
{
    QFETCH(QString, tab);
    QFETCH(int, entry);
    QFETCH(QStringList, captions);
    const QByteArray index = m_w->catalogue().read("Data/Sekce.ini");
    open(tab, {entry});
    for (int i = 1; i <= 14; ++i) {
        const bool shown = i <= captions.size();
        QCOMPARE(c().lbl[i]->isVisible(), shown);
        QCOMPARE(c().img1[i]->isVisible(), shown);
        QCOMPARE(c().lbl[i]->text(), shown ? captions.at(i - 1) : QString());
        if (i != entry)
            QVERIFY(!c().img2[i]->isVisible());
    }
    QCOMPARE(m_w->menu().browseState().Zdroj, QString("Special"));
    QCOMPARE(m_w->menu().browseState().CisloSekce, qint16(0));
    QVERIFY(!c().Bar->isVisible());
    QVERIFY(!c().lblCesta->isVisible());
    QVERIFY(!c().lblPolozek->isVisible());
    QVERIFY(!c().lblPolozeks->isVisible());
    QVERIFY(c().imgNadpis->isVisible());
    QVERIFY(!seznam()->isVisible());
    QCOMPARE(m_w->catalogue().read("Data/Sekce.ini"), index); // listing writes nothing
}

// A table that was open stays shown under the heading while the special
// sections are listed; its path and count are hidden.
void TestOpenSection::specialListingKeepsTheOpenTable()
{
    open("lblCasopis", {1});
    open("lblCasopis", {7});
    QVERIFY(seznam()->isVisible());
    QCOMPARE(seznam()->Rows(), 7);
    QVERIFY(c().imgNadpis->isVisible());
    QVERIFY(!c().lblCesta->isVisible());
    QVERIFY(!c().lblPolozek->isVisible());
    QVERIFY(!c().lblPolozeks->isVisible());
    QCOMPARE(c().lblPolozek->text(), QString("0"));
    QCOMPARE(m_w->menu().browseState().CisloSekce, qint16(1));
}

// Once the special sections are listed, every click opens one of them,
// until a tab click lists the medium's own sections again.
void TestOpenSection::subSectionsUntilTabClick()
{
    open("lblCD", {3, 1});
    QCOMPARE(c().lblCesta->text(), u("CD > Speciál > Soundtracky"));
    click(c().lbl[2]);
    QCOMPARE(c().lblCesta->text(), u("CD > Speciál > Bonusová videa"));
    click(c().lbl[3]);
    QCOMPARE(c().lblCesta->text(), u("CD > Speciál > speciál"));
    QCOMPARE(m_w->menu().browseState().Zdroj, QString("Special"));
    QCOMPARE(stored("CD Special", "Polozek1"), QString("1"));
    QCOMPARE(stored("CD", "Polozek1"), QString("24")); // the medium's own counts stay
    QCOMPARE(stored("CD", "Polozek2"), QString("33"));

    open("lblCD", {2});
    QCOMPARE(m_w->menu().browseState().Zdroj, QString("CD"));
    QCOMPARE(c().lblCesta->text(), u("CD > Patche"));
    click(c().lbl[3]); // the medium's special entry lists again
    QCOMPARE(m_w->menu().browseState().Zdroj, QString("Special"));
    QCOMPARE(c().lbl[2]->text(), u(" Bonusová videa"));
}

void TestOpenSection::columnLayouts_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QList<int>>("entries"); // the last opening is the one checked
    QTest::addColumn<int>("cols");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<bool>>("boldHeaders");

    const QList<int> three{4000, 1000, 1000};
    const QList<int> two{4800, 1500};
    const QStringList twoHeaders{"Název hry:", u("Číslo ZK:")};
    QTest::newRow("3 columns") << "lblCasopis" << QList<int>{1} << 3 << three << MagazineHeaders
                               << QList<bool>{true, true, true};
    QTest::newRow("2 columns") << "lblCasopis" << QList<int>{2} << 2 << two
                               << QStringList{"Rozhovor:", u("Číslo ZK:")} << QList<bool>{true, true};
    QTest::newRow("2 after 3") << "lblCasopis" << QList<int>{1, 2} << 2 << two
                               << QStringList{"Rozhovor:", u("Číslo ZK:")} << QList<bool>{true, true};
    QTest::newRow("3 after 2") << "lblCasopis" << QList<int>{2, 1} << 3 << three << MagazineHeaders
                               << QList<bool>{true, true, true};
    QTest::newRow("Sloupcu missing") << "lblDVD" << QList<int>{4} << 2 << two << twoHeaders
                                     << QList<bool>{true, true};
    QTest::newRow("Sloupcu 1") << "lblDVD" << QList<int>{5} << 2 << two << twoHeaders
                               << QList<bool>{true, true};
    QTest::newRow("Sloupcu 0") << "lblDVD" << QList<int>{6} << 2 << two << twoHeaders
                               << QList<bool>{true, true};
    QTest::newRow("Sloupcu a word") << "lblDVD" << QList<int>{7} << 2 << two << twoHeaders
                                    << QList<bool>{true, true};
    QTest::newRow("Sloupcu below 0") << "lblDVD" << QList<int>{10} << 2 << two << twoHeaders
                                     << QList<bool>{true, true};
    // Four columns take the 2-column layout; the further columns keep the
    // grid's default width and no header, also after a 3-column section.
    QTest::newRow("4 after 3") << "lblDVD" << QList<int>{9, 8} << 4
                               << QList<int>{4800, 1500, Grid::DefaultColTwips, Grid::DefaultColTwips}
                               << QStringList{"Název hry:", u("Číslo ZK:"), "", ""}
                               << QList<bool>{true, true, false, false};
    // A column count beyond any catalogue's is held to 64 columns.
    QTest::newRow("Sloupcu huge") << "lblDVD" << QList<int>{11} << 64 << two << twoHeaders
                                  << QList<bool>{true, true};
}

void TestOpenSection::columnLayouts()
{
    QFETCH(QString, tab);
    QFETCH(QList<int>, entries);
    QFETCH(int, cols);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, headers);
    QFETCH(QList<bool>, boldHeaders);

    open(tab, entries);
    QCOMPARE(seznam()->Cols(), cols);
    QCOMPARE(seznam()->model()->columnCount(), cols); // what the view shows
    for (int col = 0; col < widths.size(); ++col) {
        QCOMPARE(seznam()->ColWidth(col), widths.at(col));
        QCOMPARE(seznam()->columnWidth(col), qRound(widths.at(col) / 15.0));
        QCOMPARE(seznam()->TextMatrix(0, col), headers.at(col));
        QCOMPARE(seznam()->cellFontBold(0, col), boldHeaders.at(col));
    }
    // Data cells: left-aligned, numbers too, and in regular weight.
    QVERIFY(seznam()->Rows() > 1);
    for (int r = 1; r < seznam()->Rows(); ++r) {
        for (int col = 0; col < cols; ++col) {
            QCOMPARE(seznam()->cellAlignment(r, col), 1);
            QVERIFY(!seznam()->cellFontBold(r, col));
        }
        const QVariant align =
            seznam()->model()->data(seznam()->model()->index(r - 1, 1), Qt::TextAlignmentRole);
        if (align.isValid())
            QCOMPARE(int(align.toInt() & Qt::AlignHorizontal_Mask), int(Qt::AlignLeft));
    }
}

// A record file that cannot be opened: the table shows its header row
// alone, the count reads 0, and the stored count is left as it was.
void TestOpenSection::unreadableRecordFile_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("storedCount");
    QTest::newRow("missing file") << 1 << u("DVD > Chybí soubor") << "Polozek1"
                                  << "12";
    QTest::newRow("no Cesta") << 2 << "DVD > Bez cesty"
                              << "Polozek2"
                              << "8";
    QTest::newRow("a folder") << 3 << u("DVD > Složka") << "Polozek3"
                              << "4";
}

void TestOpenSection::unreadableRecordFile()
{
    QFETCH(int, entry);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QString, storedCount);
    const QByteArray index = m_w->catalogue().read("Data/Sekce.ini");
    open("lblCasopis", {1}); // a full table first
    QCOMPARE(seznam()->Rows(), 7);
    open("lblDVD", {entry});
    verifyLoadedTable("0");
    QCOMPARE(seznam()->Rows(), 1);
    QCOMPARE(c().lblCesta->text(), path);
    QCOMPARE(seznam()->Cols(), 3);
    for (int col = 0; col < 3; ++col) {
        QCOMPARE(seznam()->TextMatrix(0, col), DiscHeaders.at(col));
        QVERIFY(seznam()->cellFontBold(0, col));
    }
    QCOMPARE(seznam()->Height(), 245);
    QCOMPARE(seznam()->ScrollBars(), 0);
    QCOMPARE(c().Bar->Max(), storedCount.toInt());
    QCOMPARE(stored("DVD", key), storedCount);
    QByteArray expected = index;
    expected.replace("Polozek1=5\r\n", "Polozek1=6\r\n"); // the magazine section opened first
    QCOMPARE(m_w->catalogue().read("Data/Sekce.ini"), expected);
    // The window goes on: the next section opens as usual.
    click(c().lbl[4]);
    verifyLoadedTable("2");
}

// With an index that cannot be written the table is sized by the rows read,
// whatever count the index holds or lacks.
void TestOpenSection::unwritableIndex_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("scrollBars");
    QTest::newRow("stored count smaller") << "lblCasopis" << 1 << "6" << 7 * 245 << 0;
    QTest::newRow("stored count larger") << "lblCasopis" << 3 << "0" << 1 * 245 << 0;
    QTest::newRow("no count stored") << "lblCasopis" << 2 << "5" << 6 * 245 << 0;
    QTest::newRow("stored count past the cap") << "lblCasopis" << 5 << "22" << 5535 << 2;
    QTest::newRow("stored count not a number") << "lblDVD" << 9 << "2" << 3 * 245 << 0;
}

void TestOpenSection::unwritableIndex()
{
    QFETCH(QString, tab);
    QFETCH(int, entry);
    QFETCH(QString, count);
    QFETCH(int, height);
    QFETCH(int, scrollBars);
    // As root, permission bits do not stop a write; the immutable flag does.
    const QString index = m_w->catalogue().indexPath();
    if (!testsupport::setImmutable(index, true))
        QSKIP("the immutable flag is not available here: cannot make the index unwritable");
    m_immutable = index;
    {
        QFile probe(index);
        if (probe.open(QIODevice::Append))
            QSKIP("the index stays writable despite the immutable flag");
    }
    const QByteArray before = m_w->catalogue().read("Data/Sekce.ini");
    open(tab, {entry});
    verifyLoadedTable(count);
    QCOMPARE(seznam()->Height(), height);
    QCOMPARE(seznam()->ScrollBars(), scrollBars);
    QCOMPARE(m_w->catalogue().read("Data/Sekce.ini"), before);
    QCOMPARE(QDir(QFileInfo(index).path()).entryList(QDir::Files), QStringList{"Sekce.ini"}); // no leftovers
}

// After a search, opening a section hides the whole search screen and the
// results (or the "Nenalezeno!" in their place).
void TestOpenSection::openingHidesTheSearchScreen()
{
    QTest::mouseMove(m_w->menu().windowHandle(), c().imgZK->geometry().center());
    click(c().imgHledat);
    QVERIFY(c().txtHledat->isVisible());
    QTest::keyClicks(c().txtHledat, "Doom");
    QTest::keyClick(c().txtHledat, Qt::Key_Return);
    testsupport::settle();
    // The results as a finished search leaves them.
    c().Hledat->show();
    c().lblNenalezeno->show();

    open("lblCasopis", {1});
    verifyLoadedTable("6");
    for (QWidget *w : std::initializer_list<QWidget *>{
             c().Hledat, c().lblNenalezeno, c().txtHledat, c().obrHledat, c().optCasopis, c().optCD,
             c().optDVD, c().lblHledany, c().lblNapoveda, c().picInformace, c().picNapoveda})
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    // The table stands where the results stood.
    QCOMPARE(seznam()->geometry().topLeft(), c().Hledat->geometry().topLeft());
    QCOMPARE(m_w->menu().childAt(seznam()->geometry().center()), seznam()->viewport());
}

// The information and help panels give way to the table; the menu stays
// hidden after them, so the tab is clicked first.
void TestOpenSection::openingHidesThePanels_data()
{
    QTest::addColumn<QString>("letter");
    QTest::newRow("information") << "lblI";
    QTest::newRow("help") << "lblH";
}

void TestOpenSection::openingHidesThePanels()
{
    QFETCH(QString, letter);
    click(m_w->menu().findChild<QWidget *>(letter));
    QVERIFY(c().picInformace->isVisible() || c().picNapoveda->isVisible());
    open("lblCD", {1});
    QVERIFY(!c().picInformace->isVisible());
    QVERIFY(!c().picNapoveda->isVisible());
    verifyLoadedTable("1");
    QCOMPARE(rows(), QStringList{"Doom|1|1.0"});
}

// The bar shows and advances while the records load, with the table still
// hidden, and stops at its maximum.
namespace {
class PaintWatcher : public QObject
{
public:
    PaintWatcher(ProgressBar *bar, QWidget *table) : m_bar(bar), m_table(table)
    {
        bar->installEventFilter(this);
    }
    QList<int> values; // the bar's value at each paint during the load
    bool tableShown = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            values << m_bar->Value();
            tableShown = tableShown || m_table->isVisible();
        }
        return false;
    }

private:
    ProgressBar *m_bar;
    QWidget *m_table;
};
} // namespace

void TestOpenSection::barAdvancesWhileLoading_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("max");
    QTest::newRow("more records than stored") << 1 << 5;
    QTest::newRow("fewer records than stored") << 5 << 30;
}

void TestOpenSection::barAdvancesWhileLoading()
{
    QFETCH(int, entry);
    QFETCH(int, max);
    click(c().lblCasopis);
    PaintWatcher watcher(c().Bar, seznam());
    click(c().lbl[entry]);
    // It may first show empty; it never goes back, and it shows the records
    // read before it goes.
    QVERIFY(!watcher.values.isEmpty());
    QVERIFY(watcher.values.last() > 0);
    for (qsizetype i = 0; i < watcher.values.size(); ++i) {
        QVERIFY(watcher.values[i] <= max);
        QVERIFY(i == 0 || watcher.values[i] >= watcher.values[i - 1]);
    }
    QVERIFY(!watcher.tableShown);
    QVERIFY(!c().Bar->isVisible());
    QCOMPARE(c().Bar->Value(), 0);
}

// A record file saved as UTF-8 with a byte order mark opens with its
// letters as they are, and the characters that windows-1250 lacks as '?'.
void TestOpenSection::recordFileInUtf8()
{
    m_w.reset(); // its catalogue goes before the next one is set
    m_w = std::make_unique<testsupport::GuiWindow>("utf8_records");
    open("lblCasopis", {1});
    QCOMPARE(rows(), (QStringList{u("Ďábelské ódy|1/05|2"), u("Hra ? roku|3/05|6"),
                                  u("Příliš žluťoučký kůň|12/04|34"), u("Smajlík ? a €|2/05|4"),
                                  u("Zaklínač|4/05|8")}));
    verifyLoadedTable("5");
}

QTEST_MAIN(TestOpenSection)
#include "test_open_section.moc"
