#include "platform/dbus/LogindSleepWatch.h"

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
    bus->connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                 QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                 SLOT(onPrepareForSleep(bool)));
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
