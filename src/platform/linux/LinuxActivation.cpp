// Window activation on Linux goes to whichever display protocol Qt speaks.
#include "platform/OsSpecific.h"
#include "platform/wayland/WaylandActivation.h"
#include "platform/x11/X11Activation.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

void activateShownWindow(QWidget* window, const QString& activationToken) {
    const QString protocol = QGuiApplication::platformName();
    if (protocol.startsWith(QLatin1String("wayland"))) {
        activateOnWayland(window, activationToken);
        return;
    }
    window->activateWindow();
    if (protocol == QLatin1String("xcb"))
        activateOnX11(window, activationToken);
}

} // namespace platform
