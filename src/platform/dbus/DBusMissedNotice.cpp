#include "platform/dbus/DBusMissedNotice.h"

#include "core/Names.h"
#include "platform/dbus/BusNames.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMessageBox>
#include <QVariantMap>

namespace platform {

DBusMissedNotice::DBusMissedNotice() = default;

DBusMissedNotice::DBusMissedNotice(const QDBusConnection& bus) : bus(bus) {}

DBusMissedNotice::~DBusMissedNotice() {
    delete box.data();
}

void DBusMissedNotice::show(const QString& summary, const QString& body) {
    if (!bus)
        bus = QDBusConnection::sessionBus();
    if (!bus->isConnected()) {
        showWindow(summary, body);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(dbus::busnames::notificationsService, dbus::busnames::notificationsPath,
                                       dbus::busnames::notificationsInterface, QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}, // normal: nothing rings any more
        {QStringLiteral("desktop-entry"), QString::fromLatin1(names::appId)},
    };
    // No buttons: there is nothing left to stop or snooze. It stays until the
    // user has seen it (timeout 0), as the user may come back much later.
    call << QString::fromLatin1(names::productName) << shownId << QString::fromLatin1(names::appId) << summary << body
         << QStringList() << hints << qint32(0);
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, summary, body](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError()) {
            // No server, or one that failed: the user is told all the same.
            shownId = 0;
            showWindow(summary, body);
            return;
        }
        shownId = reply.value();
    });
}

void DBusMissedNotice::showWindow(const QString& summary, const QString& body) {
    if (!box) {
        box = new QMessageBox(QMessageBox::Information, QStringLiteral("Missed alarm"), QString(), QMessageBox::Ok);
        box->setObjectName(QStringLiteral("missedAlarmNotice"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        // show() rather than exec(): the alarm timers and the next ring go on behind it.
        box->setWindowModality(Qt::NonModal);
    }
    box->setText(summary);
    box->setInformativeText(body);
    box->show();
    box->raise();
}

} // namespace platform
