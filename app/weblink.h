#pragma once

#include <QUrl>

#include <functional>

// The information panel's web link (Label8).
namespace weblink {

// Hands screens::webAddress() to the desktop's URL opener, as a click on
// the link does; the opener is replaceable for tests.
void open();
void setOpener(std::function<void(const QUrl &)> opener);

} // namespace weblink
