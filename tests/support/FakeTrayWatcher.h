#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

// A tray's StatusNotifierWatcher on a test bus, the part a panel runs: it
// takes the name, keeps the items that register, and says whether a tray
// (host) shows them. Started and stopped at will, as a panel restarts.
class FakeTrayWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit FakeTrayWatcher(QDBusConnection bus);
    ~FakeTrayWatcher() override;

    bool start(bool withHost);
    void stop();
    void setHost(bool registered);
    // Forgets an item and says so, as a tray that failed to read it does.
    void dropItem(const QString& service);
    int registrations() const { return registrationCalls; }

    bool hostRegistered() const { return host; }
    QStringList items() const { return registered; }
    int protocolVersion() const { return 0; }

    // How many item registrations to answer with an error first, as a
    // watcher that has its name but does not serve it yet.
    int refuseRegistrations = 0;

public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service);
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString& service);

Q_SIGNALS:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();
    Q_SCRIPTABLE void StatusNotifierHostUnregistered();

private:
    QDBusConnection bus;
    QStringList registered;
    bool host = false;
    bool running = false;
    int registrationCalls = 0;
};
