#pragma once

#include <QString>

class QWidget;

namespace platform {

// Activates the shown `window` through the compositor's xdg-activation, with
// the token of the user's action when there is one.
void activateOnWayland(QWidget* window, const QString& activationToken);

} // namespace platform
