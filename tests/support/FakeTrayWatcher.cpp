#include "support/FakeTrayWatcher.h"

#include <QDBusError>
#include <QDBusMessage>

namespace {
const QString service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString path = QStringLiteral("/StatusNotifierWatcher");
} // namespace

FakeTrayWatcher::FakeTrayWatcher(QDBusConnection bus) : bus(std::move(bus)) {}

FakeTrayWatcher::~FakeTrayWatcher() {
    stop();
}

bool FakeTrayWatcher::start(bool withHost) {
    registered.clear();
    host = withHost;
    // The service is claimed only if the object was exported; if either step fails, `running`
    // stays false and stop does nothing.
    running = bus.registerObject(path, this,
                                 QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                                     QDBusConnection::ExportScriptableProperties) &&
              bus.registerService(service);
    return running;
}

void FakeTrayWatcher::stop() {
    if (!running)
        return;
    bus.unregisterService(service);
    bus.unregisterObject(path);
    registered.clear();
    host = false;
    running = false;
}

void FakeTrayWatcher::setHost(bool now) {
    // The signals fire only on a real change, so repeated calls with the same value stay silent.
    if (now == host)
        return;
    host = now;
    if (host)
        Q_EMIT StatusNotifierHostRegistered();
    else
        Q_EMIT StatusNotifierHostUnregistered();
}

void FakeTrayWatcher::dropItem(const QString& service) {
    registered.removeAll(service);
    Q_EMIT StatusNotifierItemUnregistered(service);
}

void FakeTrayWatcher::RegisterStatusNotifierItem(const QString& item) {
    ++registrationCalls;
    // Each refusal is used up by one call, and the call still counts in registrationCalls.
    if (refuseRegistrations > 0) {
        --refuseRegistrations;
        sendErrorReply(QDBusError::UnknownObject, QStringLiteral("not serving yet"));
        return;
    }
    // Items may give their bus name or only an object path on their connection.
    const QString entry = item.startsWith(u'/') ? message().service() + item : item;
    // A repeated registration is neither stored nor announced again.
    if (!registered.contains(entry)) {
        registered << entry;
        Q_EMIT StatusNotifierItemRegistered(entry);
    }
}

void FakeTrayWatcher::RegisterStatusNotifierHost(const QString&) {
    setHost(true);
}
