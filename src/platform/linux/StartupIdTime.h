#pragma once

#include <QString>

#include <optional>

namespace platform {

// The X server time that an X11 startup-notification id carries at its end
// ("..._TIME12345"): the moment of the user's action it was made for. None
// for ids without one (Wayland's activation tokens among them) and for 0,
// which means "do not activate".
std::optional<quint32> timeOfStartupId(const QString& id);

} // namespace platform
