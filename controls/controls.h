#pragma once

#include "catalogue/index.h"
#include "controls/twips.h"
#include "controls/window_controls.h"
#include "state/colors.h"
#include "state/panels.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

class Grid;
class ProgressBar;
class QLineEdit;
class QRadioButton;

namespace VbColor {
// The colour a value (state/colors.h) shows in.
QColor toQColor(quint32 value);
} // namespace VbColor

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

// Every control of the window, by its name: the set that showState() shows
// a state on and the window's handlers, keys, focus order and accessible
// objects reach the controls through. Browsing and search see none of it.
struct MenuControls
{
    QWidget *window = nullptr;

    // One field a control of controls/window_controls.h, by its name; a
    // control array's members at indexes 1 to its count, index 0 unused.
    // clang-format off
#define ZORVIK_CONTROL_FIELD(parent, kind, name, ...) ControlOf<ControlKind::kind> *name = nullptr;
#define ZORVIK_ARRAY_FIELD(kind, name, count, ...) std::array<ControlOf<ControlKind::kind> *, count + 1> name{};
    ZORVIK_WINDOW_CONTROLS(ZORVIK_CONTROL_FIELD, ZORVIK_ARRAY_FIELD)
#undef ZORVIK_CONTROL_FIELD
#undef ZORVIK_ARRAY_FIELD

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

    // Each panel's controls, in the order of the panel table (state/panels.h).
    struct PanelControls
    {
        Panel panel = Panel::None;
        Picture *pane = nullptr;
        Caption *letter = nullptr;
        Picture *light = nullptr;
        Caption *intro = nullptr;
    };
    std::array<PanelControls, std::size(Panels)> panels{};
};
// clang-format on
