#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace platform {

// The X server time that an X11 startup-notification id carries at its end
// ("..._TIME12345"): the moment of the user's action it was made for. None
// for ids without one (Wayland's activation tokens among them) and for 0,
// which means "do not activate".
std::optional<quint32> timeOfStartupId(const QString& id);

// Asks the X11 window manager once more to activate the shown `widget`, with
// the time of the user's action the startup id `activationToken` stands for,
// or else the X server's present time.
void activateOnX11(QWidget* widget, const QString& activationToken);

} // namespace platform
