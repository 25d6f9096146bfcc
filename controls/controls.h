#pragma once

#include "catalogue/index.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

class Grid;
class ProgressBar;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// Colours of the window as 24-bit values &H00BBGGRR&; a value with the
// top bit set names a system colour (&H80000005& the window background).
namespace VbColor {
constexpr quint32 White = 0x00FFFFFF;
constexpr quint32 Hover = 0x00404040;
constexpr quint32 PanelCaption = 0x00262626;
constexpr quint32 Light = 0x00E0E0E0;
constexpr quint32 Hint = 0x00808080;
constexpr quint32 Black = 0x00000000;
constexpr quint32 WindowBackground = 0x80000005;

QColor toQColor(quint32 value);
} // namespace VbColor

// Places and sizes are kept in twips, 15 to a pixel.
constexpr int TwipsPerPixel = 15;
int twipsToPixels(int twips);

// A caption label: transparent, word-wrapped, in a fixed text colour. It
// takes every mouse move and click that reaches it, so that nothing behind
// it sees them; the window connects to clicked() and moved() where the label
// has a handler.
class Caption : public QLabel
{
    Q_OBJECT

public:
    explicit Caption(QWidget *parent = nullptr, quint32 foreColor = VbColor::Black);

    // The text colour as the window sets it, &H00BBGGRR& or a system colour.
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 value);

signals:
    void clicked();
    void moved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    quint32 m_foreColor = VbColor::Black;
    bool m_pressed = false;
};

// A picture at its natural size from the control's top-left corner. Like a
// caption it swallows the mouse; clicked() and moved() are there for the
// pictures that have handlers. A picture panel is a Picture with children
// and a back colour behind its picture.
class Picture : public QWidget
{
    Q_OBJECT

public:
    explicit Picture(QWidget *parent = nullptr);
    void setPicture(const QPixmap &pixmap);
    // The picture is made by source when it is first drawn or asked for,
    // so that a control hidden until later decodes its picture then.
    void setPictureSource(std::function<QPixmap()> source);
    const QPixmap &picture() const;
    void setBackColor(quint32 value);

signals:
    void clicked();
    void moved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    mutable QPixmap m_pixmap;
    mutable std::function<QPixmap()> m_source;
    QColor m_back;
    bool m_pressed = false;
};

// Every control of the window, by its name. Browsing and search work on
// the window through this set only.
struct MenuControls
{
    QWidget *window = nullptr;

    Picture *picNapoveda = nullptr;
    QRadioButton *optDVD = nullptr;
    QRadioButton *optCD = nullptr;
    QRadioButton *optCasopis = nullptr;
    QCheckBox *chkPriblizne = nullptr; // the loose search: case and diacritics ignored
    QLineEdit *txtHledat = nullptr;
    Picture *picInformace = nullptr;
    ProgressBar *Bar = nullptr;
    Grid *Seznam = nullptr;
    Grid *Hledat = nullptr;
    Caption *lblNenalezeno = nullptr; // "Nenalezeno!" in the results table's place
    Caption *lblNapoveda = nullptr;
    Caption *lblHledany = nullptr;
    Picture *obrHledat = nullptr;
    Picture *imgHledat = nullptr;
    Picture *imgZK = nullptr;
    Caption *lblI = nullptr;
    Caption *lblH = nullptr;
    Picture *imgI2 = nullptr;
    Picture *imgH2 = nullptr;
    Picture *imgI1 = nullptr;
    Picture *imgH1 = nullptr;
    Caption *lblPolozeks = nullptr;
    Caption *lblPolozek = nullptr;
    Caption *lblCesta = nullptr;
    Picture *imgNadpis = nullptr;
    Caption *lblDVD = nullptr;
    Picture *imgDVD2 = nullptr;
    Caption *lblCD = nullptr;
    Picture *imgCD2 = nullptr;
    Caption *lblCasopis = nullptr;
    Picture *imgCasopis2 = nullptr;
    // Control arrays indexed 1 to 14; index 0 is unused.
    std::array<Caption *, 15> lbl{};
    std::array<Picture *, 15> img2{};
    std::array<Picture *, 15> img1{};
    Picture *imgDVD1 = nullptr;
    Picture *imgCD1 = nullptr;
    Picture *imgCasopis1 = nullptr;

    // Labels of the help panel.
    Caption *Label14 = nullptr, *Label13 = nullptr, *Label12 = nullptr, *Label11 = nullptr;
    Caption *Label10 = nullptr, *Label9 = nullptr, *Label17 = nullptr;
    Picture *Image2 = nullptr;
    // Labels of the information panel.
    Caption *Label8 = nullptr, *Label7 = nullptr, *Label6 = nullptr, *Label5 = nullptr;
    Caption *Label4 = nullptr, *Label3 = nullptr, *Label2 = nullptr, *Label1 = nullptr;
    Picture *Image1 = nullptr;
    Caption *Label88 = nullptr;

    // Each medium's controls: its tab's caption and highlight picture, and
    // its option button on the search screen.
    struct Tab
    {
        Caption *caption = nullptr;
        Picture *light = nullptr;
        QRadioButton *option = nullptr;
    };
    std::array<Tab, Media.size()> tabs{};
    const Tab &tab(Medium m) const { return tabs[size_t(m)]; }
};
