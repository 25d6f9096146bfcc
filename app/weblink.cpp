/*
 * Opens the address from screens::webAddress through an opener kept in a function-local static,
 * which setOpener replaces for every later call.
 */
#include "app/weblink.h"

#include "screens/screens.h"

#include <QDesktopServices>

namespace weblink {
namespace {

std::function<void(const QUrl &)> &opener()
{
    static std::function<void(const QUrl &)> open = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return open;
}

} // namespace

void open()
{
    opener()(screens::webAddress());
}

void setOpener(std::function<void(const QUrl &)> open)
{
    opener() = std::move(open);
}

} // namespace weblink
