#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A session bus of the test's own (dbus-daemon), so that tray items and
// trays meet without the desktop's bus. Each connection() is a separate
// client, as separate processes would be.
class PrivateBus {
public:
    // With `startServices` false the bus starts none of the services
    // installed on the machine: a call to a name nobody owns fails at once.
    explicit PrivateBus(bool startServices = true);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False when dbus-daemon is missing or did not start.
    bool running() const { return !address.isEmpty(); }
    // Where other processes reach it (as DBUS_SYSTEM_BUS_ADDRESS, say).
    QString busAddress() const { return address; }
    QDBusConnection connection();
    // Whether a name has an owner on the bus, asked through a client of its own.
    bool hasOwner(const QString& name);

    // A call whose answer comes from this same thread (an object of the
    // program under test): the event loop runs while it waits.
    static QDBusMessage call(QDBusConnection& from, const QDBusMessage& message);
    // A property of an object on the bus, read that way.
    static QVariant property(QDBusConnection& from, const QString& service, const QString& path,
                             const QString& interface, const QString& name);

private:
    QTemporaryDir folder;
    QProcess daemon;
    QString address;
    QStringList names;
};

// Keeps every D-Bus signal it is connected to, for a test to look at.
class DBusSignalLog : public QObject {
    Q_OBJECT
public:
    // Listens to one signal of one object on the bus.
    bool listen(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                const QString& name);
    int count(const QString& name) const;
    QList<QDBusMessage> received;

public Q_SLOTS:
    void keep(const QDBusMessage& message) { received << message; }
};
