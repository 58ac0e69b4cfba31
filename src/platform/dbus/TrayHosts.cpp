#include "platform/dbus/TrayHosts.h"

#include "platform/dbus/BusNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace platform::dbus {

namespace {
const QString watcherService = busnames::watcherService;
const QString watcherPath = busnames::watcherPath;
// A watcher that does not answer within this long is as good as none.
constexpr int answerMs = 5000;
} // namespace

TrayHosts::TrayHosts(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus(bus), serviceWatcher(watcherService, bus, QDBusServiceWatcher::WatchForOwnerChange) {
    if (!bus.isConnected())
        return;
    connect(&serviceWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { ownerChanged(newOwner); });
    // Subscribed by name: the bus delivers the signals of whichever process
    // owns the name at the time.
    this->bus.connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
                      SLOT(hostRegisteredSignal()));
    this->bus.connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierHostUnregistered"),
                      this, SLOT(hostUnregisteredSignal()));
    // Asked once, synchronously, so that the first decision is made knowing it.
    if (QDBusConnectionInterface* daemon = this->bus.interface()) {
        const QDBusReply<bool> present = daemon->isServiceRegistered(watcherService);
        if (present.isValid() && present.value()) {
            watcher = true;
            askForHost();
        }
    }
}

void TrayHosts::ownerChanged(const QString& newOwner) {
    ++generation;
    if (newOwner.isEmpty()) {
        setState(false, false);
        return;
    }
    // A new watcher (the panel restarted): no host until it says so.
    watcher = true;
    host = false;
    Q_EMIT watcherStarted();
    Q_EMIT changed();
    askForHost();
}

void TrayHosts::askForHost() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(get, answerMs), this);
    const quint64 askedOf = generation;
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, askedOf](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (askedOf != generation || reply.isError())
            return;
        setState(watcher, reply.value().variant().toBool());
    });
}

void TrayHosts::hostRegisteredSignal() {
    if (watcher)
        setState(true, true);
}

void TrayHosts::hostUnregisteredSignal() {
    // Another tray may still be registered: ask.
    if (watcher)
        askForHost();
}

void TrayHosts::setState(bool newWatcher, bool newHost) {
    if (newWatcher == watcher && newHost == host)
        return;
    watcher = newWatcher;
    host = newHost;
    Q_EMIT changed();
}

} // namespace platform::dbus
