#include "platform/qt/MenuPlacement.h"

#include <algorithm>

namespace platform {

namespace {
// Keeps `start` such that a length of `size` stays between `low` and `high`;
// a menu larger than the room starts at `low`.
int keptWithin(int start, int size, int low, int high) {
    return std::max(low, std::min(start, high + 1 - size));
}
} // namespace

QPoint menuPosition(const QRect& icon, const QSize& menuSize, const QRect& screen, const QRect& wanted) {
    const QRect available = wanted.isValid() ? wanted : screen;
    const QPoint centre = icon.center();
    int x = icon.left();
    int y = 0;
    // An icon on the screen but outside the available area lies in the strip
    // of a panel: the menu's edge goes on the panel's inner edge. A click
    // point gives no icon size, so lining up with the icon alone would put
    // the menu over the rest of the panel.
    const bool inStrip = screen.contains(centre) && !available.contains(centre);
    if (!inStrip)
        y = centre.y() < screen.center().y() ? icon.bottom() + 1 : icon.top() - menuSize.height();
    else if (centre.y() < available.top())
        y = available.top();
    else if (centre.y() > available.bottom())
        y = available.bottom() + 1 - menuSize.height();
    else if (centre.x() < available.left()) {
        x = available.left();
        y = icon.top();
    } else if (centre.x() > available.right()) {
        x = available.right() + 1 - menuSize.width();
        y = icon.top();
    }
    return {keptWithin(x, menuSize.width(), available.left(), available.right()),
            keptWithin(y, menuSize.height(), available.top(), available.bottom())};
}

} // namespace platform
