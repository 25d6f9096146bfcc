#pragma once

#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"
#include "controls/window_controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRect>
#include <QString>

#include <string_view>

// One line of the window's control list (controls/window_controls.h) as
// the window builds it: where the control lies, what it shows, and how it
// goes into its slot of MenuControls.
struct ControlSpec
{
    std::string_view parent; // "window", or the name of the panel it lies on
    std::string_view name;
    ControlKind kind;
    int left, top, width, height; // twips, from the top-left corner of the window or of its panel
    const char *caption;          // the UTF-8 caption, or the picture's resource name
    quint32 color;                // text colour (labels, option buttons), back colour (panels, text box)
    ControlAlign align;
    bool shown; // at start
    int count;  // a control array's members, indexed 1 to count; 0 for one control
    int pitch;  // twips from one array member's top to the next one's
    void (*bind)(MenuControls &c, QWidget *control, int index);

    bool onWindow() const { return parent == "window"; }
    // Member index of an array (1 to count), or the control itself (0).
    QString objectName(int index = 0) const
    {
        const QString base = QString::fromLatin1(name.data(), qsizetype(name.size()));
        return count ? QStringLiteral("%1(%2)").arg(base).arg(index) : base;
    }
    QString text(int index = 0) const
    {
        const QString text = QString::fromUtf8(caption);
        return count ? text.arg(index) : text;
    }
    QRect geometry(int index = 0) const
    {
        const int y = count ? top + pitch * (index - 1) : top;
        return QRect(twipsToPixels(left), twipsToPixels(y), twipsToPixels(width), twipsToPixels(height));
    }
};

// clang-format off
#define ZORVIK_CONTROL_SPEC(parent, kind, name, left, top, width, height, caption, color, align, shown) \
    ControlSpec{#parent, #name, ControlKind::kind, left, top, width, height, caption, color, \
                ControlAlign::align, shown, 0, 0, \
                [](MenuControls &c, QWidget *w, int) { c.name = static_cast<ControlOf<ControlKind::kind> *>(w); }},
#define ZORVIK_ARRAY_SPEC(kind, name, count, left, top, width, height, pitch, caption, color, align) \
    ControlSpec{"window", #name, ControlKind::kind, left, top, width, height, caption, color, \
                ControlAlign::align, false, count, pitch, \
                [](MenuControls &c, QWidget *w, int i) { \
                    c.name[size_t(i)] = static_cast<ControlOf<ControlKind::kind> *>(w); \
                }},
// clang-format on

// The window's controls from front to back; the panels' own controls
// follow, each panel's from front to back.
inline constexpr ControlSpec WindowControls[] = {
    ZORVIK_WINDOW_CONTROLS(ZORVIK_CONTROL_SPEC, ZORVIK_ARRAY_SPEC)};

#undef ZORVIK_CONTROL_SPEC
#undef ZORVIK_ARRAY_SPEC
