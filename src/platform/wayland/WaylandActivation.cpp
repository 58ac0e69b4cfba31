#include "platform/wayland/WaylandActivation.h"

#include <QWidget>

namespace platform {

void activateOnWayland(QWidget* window, const QString& activationToken) {
    // Qt's Wayland client hands a token in this variable to the compositor's
    // xdg-activation and clears it; it must not reach the programs we start
    // either.
    const bool given = !activationToken.isEmpty();
    if (given)
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    window->activateWindow();
    if (given)
        qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace platform
