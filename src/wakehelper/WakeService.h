#pragma once

#include "wakehelper/WakeBook.h"

#include <QDBusContext>
#include <QObject>

class QDBusServiceWatcher;
class QSocketNotifier;
class QTimer;

namespace wakehelper {

// SetWake and ClearWake on the system bus. Each call is asked of polkit for
// the caller's bus name first; the wakes live in the book, and one kernel
// alarm timer (CLOCK_REALTIME_ALARM) is armed for the earliest of them. The
// service ends when it has held no wake for a while; the bus starts it again.
class WakeService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tockwell.WakeHelper1")
public:
    // Takes the kernel timer, or -1 when there is none (every call then fails).
    explicit WakeService(int timerFd, QObject* parent = nullptr);
    ~WakeService() override;

public Q_SLOTS:
    void SetWake(qulonglong t);
    void ClearWake();

private:
    bool authorized();
    void callerGone(const QString& caller);
    // False when the kernel refused the timer.
    bool rearm();

    int fd;
    WakeBook book;
    QDBusServiceWatcher* callers;
    QSocketNotifier* expired;
    QTimer* idle;
};

} // namespace wakehelper
