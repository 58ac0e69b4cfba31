#include "core/App.h"
#include "core/RoutineTrace.h"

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
