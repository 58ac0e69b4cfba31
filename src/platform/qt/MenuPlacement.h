#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// Where a menu of `menuSize` opens for a tray icon at `icon`: below an icon
// in the upper half of the screen and above one in the lower half, so that it
// touches the icon, starting at the icon's left edge and kept on the screen.
QPoint menuPosition(const QRect& icon, const QSize& menuSize, const QRect& screen);

} // namespace platform
