#include "core/App.h"
#include "core/RoutineTrace.h"
#include "windows/WindowParts.h"

#include <algorithm>

namespace {

// The least distance from the top of its screen at which the window opens:
// below the desktop's top bar, with the title bar still in reach.
constexpr qint64 topFloor = 45;

bool holds(const QRect& screen, qint64 left, qint64 top) {
    return left >= screen.left() && left < qint64(screen.left()) + screen.width() && top >= screen.top() &&
           top < qint64(screen.top()) + screen.height();
}

} // namespace

QString App::getWindowCorners(const QString& prefix, qint64 top, qint64 left, qint64 height, qint64 width) {
    TW_ROUTINE_OF(App, getWindowCorners, "%String(String,Integer,Integer,Integer,Integer)");
    const QSize screen = plat.desktop->mainScreenSize();
    // A window beyond the bottom or right edge (or on a second screen) is
    // pulled back onto the main screen, so it reopens where it can be seen.
    if (screen.height() - height < top)
        top = screen.height() - height;
    if (screen.width() - width < left)
        left = screen.width() - width;
    if (left < 0)
        left = 0;
    return prefix + fourDigits(top) + fourDigits(left);
}

QPoint App::settingsWindowPlace(const QSize& content) const {
    const QList<QRect> screens = plat.desktop->screens();
    const QRect main = screens.first();
    // Top 0 is no stored place (the first start's); a top below 0 is one only
    // where a screen lies there, above the main screen.
    const auto holder =
        std::find_if(screens.begin(), screens.end(), [&](const QRect& screen) { return holds(screen, wal, wat); });
    QRect screen = main;
    qint64 top = wat;
    qint64 left = wal;
    if (wat != 0 && holder != screens.end()) {
        screen = *holder;
    } else if (wat <= 0) {
        top = main.top() + windowparts::centred(main.height(), content.height());
        left = main.left() + windowparts::centred(main.width(), content.width());
    }
    // A place stored on another screen layout (a bigger monitor, one since
    // unplugged) is pulled wholly onto the screen: the right and bottom edges
    // first, so that a screen smaller than the window shows its top-left part.
    left = std::min(left, qint64(screen.left()) + screen.width() - content.width());
    top = std::min(top, qint64(screen.top()) + screen.height() - content.height());
    left = std::max(left, qint64(screen.left()));
    top = std::max(top, screen.top() + topFloor);
    return {int(left), int(top)};
}
