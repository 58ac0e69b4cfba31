#include "platform/dbus/HelperWakeAlarm.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>

namespace platform {

HelperWakeAlarm::HelperWakeAlarm(const QDBusConnection& bus) : bus(bus) {}

void HelperWakeAlarm::set(qint64 utcMs) {
    // Whole seconds, rounded up: the wake never comes before the moment asked.
    const qint64 seconds = (utcMs + 999) / 1000;
    // The helper takes no wake within the next minute; the earlier one must
    // not stay in its place.
    if (seconds < QDateTime::currentSecsSinceEpoch() + 60) {
        clear();
        return;
    }
    send(QStringLiteral("SetWake"), {QVariant::fromValue(qulonglong(seconds))});
}

void HelperWakeAlarm::clear() {
    send(QStringLiteral("ClearWake"), {});
}

void HelperWakeAlarm::send(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.tockwell.WakeHelper"),
                                                       QStringLiteral("/org/tockwell/WakeHelper"),
                                                       QStringLiteral("org.tockwell.WakeHelper1"), method);
    call.setArguments(arguments);
    // Not waited for: polkit may take its time, and the alarm must not.
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [method](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<> reply = *done;
        // The alarm still rings while the computer is awake; a refusal is said, not made an error.
        if (reply.isError())
            qWarning("Tockwell: the wake helper refused %s: %s", qPrintable(method),
                     qPrintable(reply.error().message()));
    });
}

} // namespace platform
