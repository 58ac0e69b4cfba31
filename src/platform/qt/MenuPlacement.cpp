#include "platform/qt/MenuPlacement.h"

#include <algorithm>

namespace platform {

QPoint menuPosition(const QRect& icon, const QSize& menuSize, const QRect& screen) {
    const bool upperHalf = icon.center().y() < screen.center().y();
    int y = upperHalf ? icon.bottom() + 1 : icon.top() - menuSize.height();
    int x = icon.left();
    // Keep it whole on the screen; a menu wider or taller than the screen
    // starts at its top left corner.
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - menuSize.width()));
    y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - menuSize.height()));
    return {x, y};
}

} // namespace platform
