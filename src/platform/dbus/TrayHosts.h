#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

namespace platform::dbus {

// Whether the desktop runs a StatusNotifierWatcher on the session bus and
// whether a tray (a StatusNotifierHost) has registered with it, followed for
// as long as the program runs: trays start after the program at login and
// restart when the panel does.
class TrayHosts : public QObject {
    Q_OBJECT
public:
    explicit TrayHosts(QDBusConnection bus, QObject* parent = nullptr);

    bool watcherPresent() const { return watcher; }
    // A tray shows the items registered with the watcher.
    bool hostRegistered() const { return watcher && host; }

Q_SIGNALS:
    // A watcher took the name: it knows no items yet.
    void watcherStarted();
    void changed();

private Q_SLOTS:
    void hostRegisteredSignal();
    void hostUnregisteredSignal();

private:
    void ownerChanged(const QString& newOwner);
    void askForHost();
    void setState(bool watcher, bool host);

    QDBusConnection bus;
    QDBusServiceWatcher serviceWatcher;
    bool watcher = false;
    bool host = false;
    // Answers to a question asked of an earlier watcher are stale.
    quint64 generation = 0;
};

} // namespace platform::dbus
