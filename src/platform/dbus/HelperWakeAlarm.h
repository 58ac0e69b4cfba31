#pragma once

#include "platform/WakeAlarm.h"

#include <QDBusConnection>
#include <QObject>

namespace platform {

// The wake asked of the installed wake helper on the system bus, for a
// program that may not arm the kernel's alarm timers itself. The helper keeps
// the wake for as long as this connection lasts: it goes with the program.
class HelperWakeAlarm : public QObject, public WakeAlarm {
    Q_OBJECT
public:
    explicit HelperWakeAlarm(const QDBusConnection& bus);

    QString unavailableBecause() const override { return {}; }
    void set(qint64 utcMs) override;
    void clear() override;

private:
    void send(const QString& method, const QVariantList& arguments);

    QDBusConnection bus;
};

} // namespace platform
