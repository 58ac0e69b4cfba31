#include "platform/dbus/LogindSleepWatch.h"

#include "platform/dbus/BusNames.h"

namespace platform {

LogindSleepWatch::LogindSleepWatch() = default;

LogindSleepWatch::LogindSleepWatch(const QDBusConnection& bus) : bus(bus) {}

void LogindSleepWatch::setWoken(std::function<void()> newWoken) {
    woken = std::move(newWoken);
    if (listening || !woken)
        return;
    listening = true;
    if (!bus)
        bus = QDBusConnection::systemBus();
    if (!bus->isConnected())
        return;
    bus->connect(dbus::busnames::logindService, dbus::busnames::logindPath, dbus::busnames::logindManagerInterface,
                 QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

void LogindSleepWatch::onPrepareForSleep(bool start) {
    // true as the computer goes to sleep, false once it is awake again.
    if (start || !woken)
        return;
    // From a copy: the handler may set another.
    const std::function<void()> now = woken;
    now();
}

} // namespace platform
