#pragma once

#include <QtGlobal>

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
} // namespace VbColor
