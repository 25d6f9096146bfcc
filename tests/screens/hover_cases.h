#pragma once

// The pointer's moves and the keys that light the window's highlights, and
// what each sequence leaves lit: the cases that the screens' steps take
// alone (tests/screens) and the window takes from real events (tests/app).
// A move names the control under the pointer ("lblCasopis", "lbl(3)",
// "imgZK"), "bare" the window's bare surface; "key:F3" and "key:2" are
// keys that choose a tab or a menu entry.

#include <QStringList>
#include <QTest>

namespace hovercases {

// Adds the columns moves, lit (highlight pictures shown) and dark
// (captions in the hover colour), and the shared rows.
inline void add()
{
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("lit");
    QTest::addColumn<QStringList>("dark");

    QTest::newRow("časopis tab") << QStringList{"lblCasopis"} << QStringList{"imgCasopis2"}
                                 << QStringList{"lblCasopis"};
    // Straight from one tab caption to another: the first tab's button stays.
    QTest::newRow("časopis then dvd") << QStringList{"lblCasopis", "lblDVD"}
                                      << QStringList{"imgCasopis2", "imgDVD2"} << QStringList{"lblDVD"};
    QTest::newRow("dvd then časopis") << QStringList{"lblDVD", "lblCasopis"}
                                      << QStringList{"imgCasopis2", "imgDVD2"} << QStringList{"lblCasopis"};
    QTest::newRow("časopis, dvd, cd")
        << QStringList{"lblCasopis", "lblDVD", "lblCD"} << QStringList{"imgCD2"} << QStringList{"lblCD"};
    QTest::newRow("cd then časopis") << QStringList{"lblCD", "lblCasopis"} << QStringList{"imgCasopis2"}
                                     << QStringList{"lblCasopis"};
    QTest::newRow("cd then dvd") << QStringList{"lblCD", "lblDVD"} << QStringList{"imgDVD2"}
                                 << QStringList{"lblDVD"};
    QTest::newRow("entry") << QStringList{"lbl(3)"} << QStringList{"img2(3)"} << QStringList{"lbl(3)"};
    QTest::newRow("entry to entry") << QStringList{"lbl(2)", "lbl(5)"} << QStringList{"img2(5)"}
                                    << QStringList{"lbl(5)"};
    QTest::newRow("letter I") << QStringList{"lblI"} << QStringList{"imgI2"} << QStringList{};
    QTest::newRow("I then N") << QStringList{"lblI", "lblH"} << QStringList{"imgH2"} << QStringList{};
    QTest::newRow("logo") << QStringList{"imgZK"} << QStringList{"imgHledat"} << QStringList{};
    // No group touches another's highlights.
    QTest::newRow("one of each group")
        << QStringList{"imgZK", "lblI", "lblCasopis", "lbl(3)"}
        << QStringList{"imgHledat", "imgI2", "imgCasopis2", "img2(3)"} << QStringList{"lblCasopis", "lbl(3)"};
    QTest::newRow("entry, then a tab")
        << QStringList{"lbl(2)", "lblDVD", "lblH"} << QStringList{"img2(2)", "imgDVD2", "imgH2"}
        << QStringList{"lbl(2)", "lblDVD"};
    QTest::newRow("all cleared by the bare surface")
        << QStringList{"imgZK", "lblI", "lblCD", "lbl(3)", "bare"} << QStringList{} << QStringList{};

    // A tab or entry chosen by a key lights up as under the pointer, and
    // every other tab and entry light goes out.
    QTest::newRow("key F3") << QStringList{"key:F3"} << QStringList{"imgCD2"} << QStringList{"lblCD"};
    QTest::newRow("key 2") << QStringList{"key:2"} << QStringList{"img2(2)"} << QStringList{"lbl(2)"};
    QTest::newRow("pointer lights, then keys") << QStringList{"lblCD", "lbl(1)", "key:F2", "key:2"}
                                               << QStringList{"img2(2)"} << QStringList{"lbl(2)"};
    QTest::newRow("key after key") << QStringList{"key:F2", "key:F4"} << QStringList{"imgDVD2"}
                                   << QStringList{"lblDVD"};
    // Other groups keep their lights.
    QTest::newRow("key beside the letter")
        << QStringList{"lblI", "key:3"} << QStringList{"imgI2", "img2(3)"} << QStringList{"lbl(3)"};
    // The key's light stays until the pointer comes to a control, which
    // then lights by the pointer's rules.
    QTest::newRow("pointer after a key")
        << QStringList{"key:3", "lblI"} << QStringList{"imgI2"} << QStringList{};
    QTest::newRow("pointer to a tab after a key")
        << QStringList{"key:F4", "lblCasopis"} << QStringList{"imgCasopis2"} << QStringList{"lblCasopis"};
}

} // namespace hovercases
