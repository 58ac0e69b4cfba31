#pragma once

#include "platform/MissedNotice.h"

#include <QDBusConnection>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <optional>

namespace platform {

// The notice of a missed alarm: a notification through the desktop's
// notification server (org.freedesktop.Notifications on the session bus),
// and where no server answers, a window of the program's own. The call is
// asynchronous, and the window is not modal: neither holds up the next alarm.
class DBusMissedNotice : public QObject, public MissedNotice {
    Q_OBJECT
public:
    // On the session bus, reached at the first notice.
    DBusMissedNotice();
    // On the given bus.
    explicit DBusMissedNotice(const QDBusConnection& bus);
    // Closes the window; a notification stays until the user dismisses it.
    ~DBusMissedNotice() override;

    void show(const QString& summary, const QString& body) override;

    // The window shown because no server answered; null when none is open.
    QMessageBox* window() const { return box.data(); }

private:
    void showWindow(const QString& summary, const QString& body);

    std::optional<QDBusConnection> bus;
    uint shownId = 0; // the server's number of the notification last shown; 0 for none
    QPointer<QMessageBox> box;
};

} // namespace platform
