#pragma once

#include "platform/SleepWatch.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace platform {

// The wake from sleep as logind announces it: PrepareForSleep(false) of
// org.freedesktop.login1.Manager on the system bus. Without a system bus or
// logind it never calls, and says nothing.
class LogindSleepWatch : public QObject, public SleepWatch {
    Q_OBJECT
public:
    // On the system bus, reached when the first handler is set.
    LogindSleepWatch();
    // On the given bus.
    explicit LogindSleepWatch(const QDBusConnection& bus);

    void setWoken(std::function<void()> newWoken) override;

private Q_SLOTS:
    void onPrepareForSleep(bool start);

private:
    std::optional<QDBusConnection> bus;
    bool listening = false;
    std::function<void()> woken;
};

} // namespace platform
