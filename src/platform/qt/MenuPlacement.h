#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// Where a menu of `menuSize` opens for a tray icon at `icon` (or the point of
// a click, as a 1x1 rectangle) on `screen`, whose panels leave `available` of
// it free (an invalid `available` counts as the whole screen). An icon in a panel that reserves its strip gets the menu
// beside the panel, whichever edge the panel is on, lined up with the icon. Anywhere else the menu opens below an icon
// in the upper half of the screen and above one in the lower half, touching it. Either way it is kept on `available`.
QPoint menuPosition(const QRect& icon, const QSize& menuSize, const QRect& screen, const QRect& available);

} // namespace platform
