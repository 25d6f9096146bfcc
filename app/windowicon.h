#pragma once

#include <QIcon>

namespace windowicon {

// The window's icon at 16 to 256 px: the desktop icons drawn from the same
// picture, the 32 px one being the window icon's own pixels.
QIcon icon();

} // namespace windowicon
