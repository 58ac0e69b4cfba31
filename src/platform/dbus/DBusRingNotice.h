#pragma once

#include "platform/RingNotice.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>

#include <optional>

namespace platform {

// The ring's notification through the desktop's notification server,
// org.freedesktop.Notifications on the session bus. Every call is
// asynchronous, so a slow or missing server never holds up the ring; without
// a bus or a server nothing is shown and nothing is printed.
class DBusRingNotice : public QObject, public RingNotice {
    Q_OBJECT
public:
    // On the session bus, reached at the first notification.
    DBusRingNotice();
    // On the given bus.
    explicit DBusRingNotice(const QDBusConnection& bus);
    // Takes a notification still shown away, and waits a moment for that to
    // reach the server: the process may end right after.
    ~DBusRingNotice() override;

    void setHandlers(Handlers newHandlers) override { handlers = std::move(newHandlers); }
    void show(const QString& summary, const QString& body, bool withSnooze) override;
    void withdraw() override;

private Q_SLOTS:
    void onActionInvoked(uint which, const QString& action);
    void onActivationToken(uint which, const QString& activationToken);
    void onNotificationClosed(uint which, uint reason);

private:
    struct Content {
        QString summary;
        QString body;
        bool withSnooze = false;
    };

    bool reachBus();
    void notify();
    void close(uint which);

    std::optional<QDBusConnection> bus;
    bool listening = false;
    Handlers handlers;
    std::optional<Content> wanted; // what should be on the screen; empty once the ring has ended
    uint shownId = 0;              // the server's number of our notification on the screen; 0 for none
    bool offersSnooze = false;     // the notification on the screen has the Snooze button
    bool notifying = false;        // a Notify call waits for its answer
    bool changedMeanwhile = false; // `wanted` changed while it waited
    QString token;                 // the activation token that came with the click being delivered
    std::optional<QDBusPendingCall> lastClose;
};

} // namespace platform
