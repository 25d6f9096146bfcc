// The fold of the loose search: every letter of windows-1250 to its base
// letter in lower case, each pair of capital and small letter and each
// mark of the code page; the typed text folded the same way; and the
// record reader's search of folded text, against folding each line.
#include "catalogue/codepage.h"
#include "catalogue/records.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The byte of a character of windows-1250.
unsigned char byteOf(QChar c)
{
    bool ok = false;
    const QByteArray b = cp1250::encode(QStringView(&c, 1), &ok);
    if (!ok || b.size() != 1)
        qFatal("not in windows-1250: U+%04X", c.unicode());
    return static_cast<unsigned char>(b.at(0));
}

unsigned char folded(QChar c)
{
    return cp1250::foldTable()[byteOf(c)];
}

// Every letter of the code page with a capital and small form: the pair,
// and the base letter both fold to.
struct Pair
{
    const char16_t *letters; // capital, then small
    char base;
    const char *mark;
};
const Pair pairs[] = {
    {u"Áá", 'a', "acute"},      {u"Ââ", 'a', "circumflex"},   {u"Ăă", 'a', "breve"},
    {u"Ää", 'a', "diaeresis"},  {u"Ąą", 'a', "ogonek"},       {u"Ćć", 'c', "acute"},
    {u"Çç", 'c', "cedilla"},    {u"Čč", 'c', "caron"},        {u"Ďď", 'd', "caron"},
    {u"Đđ", 'd', "stroke"},     {u"Éé", 'e', "acute"},        {u"Ęę", 'e', "ogonek"},
    {u"Ëë", 'e', "diaeresis"},  {u"Ěě", 'e', "caron"},        {u"Íí", 'i', "acute"},
    {u"Îî", 'i', "circumflex"}, {u"Ĺĺ", 'l', "acute"},        {u"Ľľ", 'l', "caron"},
    {u"Łł", 'l', "stroke"},     {u"Ńń", 'n', "acute"},        {u"Ňň", 'n', "caron"},
    {u"Óó", 'o', "acute"},      {u"Ôô", 'o', "circumflex"},   {u"Őő", 'o', "double acute"},
    {u"Öö", 'o', "diaeresis"},  {u"Ŕŕ", 'r', "acute"},        {u"Řř", 'r', "caron"},
    {u"Śś", 's', "acute"},      {u"Şş", 's', "cedilla"},      {u"Šš", 's', "caron"},
    {u"Ťť", 't', "caron"},      {u"Ţţ", 't', "cedilla"},      {u"Úú", 'u', "acute"},
    {u"Ůů", 'u', "ring"},       {u"Űű", 'u', "double acute"}, {u"Üü", 'u', "diaeresis"},
    {u"Ýý", 'y', "acute"},      {u"Źź", 'z', "acute"},        {u"Żż", 'z', "dot above"},
    {u"Žž", 'z', "caron"},
};

} // namespace

class TestFold : public QObject
{
    Q_OBJECT

private slots:
    void letterPairs_data();
    void letterPairs();
    void everythingElseStays();
    void blockFoldIsTheTable();
    void typedText_data();
    void typedText();
    void foldedLines_data();
    void foldedLines();
};

void TestFold::letterPairs_data()
{
    QTest::addColumn<QChar>("capital");
    QTest::addColumn<QChar>("small");
    QTest::addColumn<char>("base");
    for (char c = 'A'; c <= 'Z'; ++c)
        QTest::addRow("%c", c) << QChar(c) << QChar(c + ('a' - 'A')) << char(c + ('a' - 'A'));
    for (const Pair &p : pairs) {
        const QString letters = QString::fromUtf16(p.letters);
        QTest::addRow("%s (%s)", qPrintable(letters), p.mark) << letters.at(0) << letters.at(1) << p.base;
    }
}

// Both letters of a pair fold to the small base letter, which folds to
// itself.
void TestFold::letterPairs()
{
    QFETCH(QChar, capital);
    QFETCH(QChar, small);
    QFETCH(char, base);
    QCOMPARE(int(folded(capital)), int(static_cast<unsigned char>(base)));
    QCOMPARE(int(folded(small)), int(static_cast<unsigned char>(base)));
    QCOMPARE(int(cp1250::foldTable()[static_cast<unsigned char>(base)]),
             int(static_cast<unsigned char>(base)));
}

// ß, the marks written alone, signs, digits, line ends and tabs, and the
// bytes windows-1250 leaves undefined map to themselves; so does every
// byte that is no letter of a pair, and nothing but a line end folds to one.
void TestFold::everythingElseStays()
{
    QSet<unsigned char> letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << static_cast<unsigned char>(c);
    for (const Pair &p : pairs) {
        const QString l = QString::fromUtf16(p.letters);
        letters << byteOf(l.at(0)) << byteOf(l.at(1));
    }
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (!letters.contains(byte))
            QVERIFY2(cp1250::foldTable()[byte] == byte, qPrintable(QString::number(b, 16)));
        const unsigned char f = cp1250::foldTable()[byte];
        if (f == '\r' || f == '\n' || f == '\t')
            QCOMPARE(int(f), b);
    }
    for (QChar c : QStringView(u"ßˇ˘˛´¨¸˝˙°µ×÷€§0 9\t*"))
        QCOMPARE(int(folded(c)), int(byteOf(c)));
}

// The fold of a buffer is the table's byte for byte: every byte at every
// place, in place too.
void TestFold::blockFoldIsTheTable()
{
    QByteArray all;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
    }
    QRandomGenerator random(1250);
    for (int i = 0; i < 4096; ++i)
        all.append(char(random.bounded(256)));
    for (int start = 0; start < 17; ++start) {
        const QByteArrayView text = QByteArrayView(all).sliced(start);
        QByteArray expected(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            expected[i] = char(cp1250::foldTable()[static_cast<unsigned char>(text[i])]);
        QCOMPARE(cp1250::fold(text), expected);
        QByteArray inPlace = text.toByteArray();
        cp1250::fold(inPlace.constData(), inPlace.data(), size_t(inPlace.size()));
        QCOMPARE(inPlace, expected);
    }
}

void TestFold::typedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes"); // the fold, when every character has a byte
    QTest::addColumn<bool>("ok");

    QTest::newRow("without diacritics and capital") << "zelezneho" << QByteArray("zelezneho") << true;
    QTest::newRow("with them") << "Železného" << QByteArray("zelezneho") << true;
    QTest::newRow("capitals") << "ŽLUŤOUČKÝ KŮŇ" << QByteArray("zlutoucky kun") << true;
    QTest::newRow("Polish") << "Łódź Gdańsk" << QByteArray("lodz gdansk") << true;
    QTest::newRow("Hungarian") << "Győr Űrállomás" << QByteArray("gyor urallomas") << true;
    QTest::newRow("Romanian") << "Ştefan Ţară" << QByteArray("stefan tara") << true;
    QTest::newRow("sharp s stays") << "Straße"
                                   << QByteArray("stra\xDF"
                                                 "e")
                                   << true;
    QTest::newRow("signs stay") << "Doom III: 2/05 * €" << QByteArray("doom iii: 2/05 * \x80") << true;
    QTest::newRow("outside the code page, decomposed") << "Señor Ærø" << QByteArray() << false;
    QTest::newRow("outside, marks dropped") << "Señor ễ" << QByteArray("senor e") << true;
    QTest::newRow("combining marks typed") << QString::fromUtf8("Z\xCC\x8C"
                                                                "elezne\xCC\x81ho")
                                           << QByteArray("zelezneho") << true;
    QTest::newRow("no decomposition") << "日本" << QByteArray() << false;
    QTest::newRow("beyond the first plane")
        << QString::fromUtf8("hra \xF0\x9F\x8E\xAE") << QByteArray() << false;
}

void TestFold::typedText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    bool encoded = !ok;
    const QByteArray folded = cp1250::encodeFolded(text, &encoded);
    QCOMPARE(encoded, ok);
    if (ok)
        QCOMPARE(folded, bytes);
    // What the exact search takes, folded, is what the loose one takes.
    bool exact = false;
    const QByteArray plain = cp1250::encode(text, &exact);
    if (exact)
        QCOMPARE(folded, cp1250::fold(plain));
}

void TestFold::foldedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("CR LF") << "zelezneho" << QByteArray("\r\n");
    QTest::newRow("LF") << "ZELEZNÉHO" << QByteArray("\n");
    QTest::newRow("CR") << "železného" << QByteArray("\r");
    QTest::newRow("a common letter") << "e" << QByteArray("\r\n");
    QTest::newRow("nowhere") << "qqqq" << QByteArray("\r\n");
    QTest::newRow("sharp s and a sign") << "straße 5 €" << QByteArray("\n");
    QTest::newRow("across words") << "KUNdoom" << QByteArray("\r\n");
}

// The reader hands on exactly the lines whose fold holds the folded text,
// the file's own bytes, in a file of several blocks and many pieces, with
// long lines across the pieces' and blocks' ends.
void TestFold::foldedLines()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, lineEnd);
    QRandomGenerator random(27);
    const QByteArray words[] = {cp1250::encode(u"Kronika Železného meče"),
                                cp1250::encode(u"ŽELEZNÉHO"),
                                cp1250::encode(u"zeleznehO"),
                                cp1250::encode(u"Příliš žluťoučký kůň"),
                                "Doom III",
                                cp1250::encode(u"STRAßE 5 €"),
                                "\t2/05\t14"};
    QList<QByteArray> lines;
    QByteArray file;
    qsizetype size = 0;
    while (size < 3 * RecordFile::BlockSize) {
        QByteArray line;
        const int parts = random.bounded(100) == 0 ? 20000 : 1 + random.bounded(6);
        for (int k = 0; k < parts; ++k)
            line += words[random.bounded(int(std::size(words)))];
        lines << line;
        file += line + lineEnd;
        size += line.size() + lineEnd.size();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("records.txt");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    bool ok = false;
    const QByteArray needle = cp1250::encodeFolded(text, &ok);
    QVERIFY(ok);
    QList<QByteArray> expected;
    for (const QByteArray &line : lines) {
        if (cp1250::fold(line).contains(needle))
            expected << line;
    }
    QList<QByteArray> found;
    RecordFile records;
    QVERIFY(records.open(path));
    QVERIFY(records.forEachLineContainingFolded(needle, [&](QByteArrayView line) {
        found << line.toByteArray();
        return true;
    }));
    QCOMPARE(found.size(), expected.size());
    QVERIFY(found == expected);
}

QTEST_GUILESS_MAIN(TestFold)
#include "test_fold.moc"
