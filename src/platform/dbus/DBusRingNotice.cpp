#include "platform/dbus/DBusRingNotice.h"

#include "core/Names.h"
#include "platform/dbus/BusNames.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace platform {

namespace {

const QString service = dbus::busnames::notificationsService;
const QString path = dbus::busnames::notificationsPath;
const QString interface = dbus::busnames::notificationsInterface;

// Action keys. "default" is the server's name for a click on the notification itself.
const QString openKey = QStringLiteral("default");
const QString stopKey = QStringLiteral("stop");
const QString snoozeKey = QStringLiteral("snooze");

// A server that is started on demand by the bus may take a while to answer
// the first notification; withdrawing is quick or pointless.
constexpr int closeTimeoutMs = 2000;

QDBusMessage callOf(const QString& method) {
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

} // namespace

DBusRingNotice::DBusRingNotice() = default;

DBusRingNotice::DBusRingNotice(const QDBusConnection& bus) : bus(bus) {}

DBusRingNotice::~DBusRingNotice() {
    withdraw();
    if (lastClose && !lastClose->isFinished())
        lastClose->waitForFinished();
}

bool DBusRingNotice::reachBus() {
    if (!bus)
        bus = QDBusConnection::sessionBus();
    if (!bus->isConnected())
        return false;
    if (!listening) {
        // Before the first Notify, so that no answer to it can be missed.
        listening = true;
        bus->connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                     SLOT(onActionInvoked(uint, QString)));
        bus->connect(service, path, interface, QStringLiteral("ActivationToken"), this,
                     SLOT(onActivationToken(uint, QString)));
        bus->connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                     SLOT(onNotificationClosed(uint, uint)));
    }
    return true;
}

void DBusRingNotice::show(const QString& summary, const QString& body, bool withSnooze) {
    wanted = Content{summary, body, withSnooze};
    if (!reachBus())
        return;
    // One call at a time: a second Notify sent before the first is answered
    // would not know the number to replace, and two notifications would stand.
    if (notifying) {
        changedMeanwhile = true;
        return;
    }
    notify();
}

void DBusRingNotice::notify() {
    QStringList actions{openKey, QStringLiteral("Show"), stopKey, QStringLiteral("Stop")};
    if (wanted->withSnooze)
        actions << snoozeKey << QStringLiteral("Snooze");
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(2))}, // critical: shown over full-screen programs
        {QStringLiteral("desktop-entry"), QString::fromLatin1(names::appId)},
        {QStringLiteral("suppress-sound"), true}, // the alarm sounds already
    };
    QDBusMessage call = callOf(QStringLiteral("Notify"));
    // The icon by its installed name, as the desktop entry names it.
    call << QString::fromLatin1(names::productName) << shownId << QString::fromLatin1(names::appId) << wanted->summary
         << wanted->body << actions << hints << qint32(0); // 0: it stays until the ring ends
    notifying = true;
    changedMeanwhile = false;
    const bool withSnooze = wanted->withSnooze;
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, withSnooze](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        notifying = false;
        const QDBusPendingReply<uint> reply = *done;
        // No server, or one that failed: nothing is on the screen, and the ring goes on as before.
        shownId = reply.isError() ? 0 : reply.value();
        offersSnooze = withSnooze;
        if (!wanted) {
            // The ring ended while the server was busy showing it.
            if (shownId != 0)
                close(std::exchange(shownId, 0));
        } else if (changedMeanwhile) {
            notify();
        }
    });
}

void DBusRingNotice::withdraw() {
    wanted.reset();
    changedMeanwhile = false;
    // A notification still on its way is withdrawn when its number comes.
    if (!notifying && shownId != 0)
        close(std::exchange(shownId, 0));
}

void DBusRingNotice::close(uint which) {
    QDBusMessage call = callOf(QStringLiteral("CloseNotification"));
    call << which;
    lastClose = bus->asyncCall(call, closeTimeoutMs);
}

void DBusRingNotice::onActivationToken(uint which, const QString& activationToken) {
    // The server sends it just before the click it belongs to.
    if (which != 0 && which == shownId)
        token = activationToken;
}

void DBusRingNotice::onActionInvoked(uint which, const QString& action) {
    // Other programs' notifications, and ours of an ended ring, are none of our business.
    if (which == 0 || which != shownId)
        return;
    const QString clickToken = std::exchange(token, QString());
    // Called from copies: what a handler does may set new handlers.
    const Handlers now = handlers;
    if (action == stopKey && now.stop)
        now.stop();
    else if (action == snoozeKey && offersSnooze && now.snooze)
        now.snooze();
    else if (action == openKey && now.open)
        now.open(clickToken);
}

void DBusRingNotice::onNotificationClosed(uint which, uint /*reason*/) {
    // Dismissed by the user or taken away by the server: the ring goes on
    // with its dialog, and nothing is left to withdraw.
    if (which != 0 && which == shownId)
        shownId = 0;
}

} // namespace platform
