#include "platform/dbus/LogindSleepBlock.h"

#include "core/Names.h"
#include "platform/dbus/BusNames.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform {

LogindSleepBlock::LogindSleepBlock() = default;

LogindSleepBlock::LogindSleepBlock(const QDBusConnection& bus) : bus(bus) {}

LogindSleepBlock::~LogindSleepBlock() {
    // An answer that comes after the end finds no one; the lock closes with `lock`.
    delete asking;
}

void LogindSleepBlock::hold() {
    wanted = true;
    if (lock.isValid() || asking != nullptr)
        return;
    if (!bus)
        bus = QDBusConnection::systemBus();
    if (!bus->isConnected())
        return;
    QDBusMessage inhibit =
        QDBusMessage::createMethodCall(dbus::busnames::logindService, dbus::busnames::logindPath,
                                       dbus::busnames::logindManagerInterface, QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("idle:sleep") << QString::fromLatin1(names::productName)
            << QStringLiteral("The alarm is ringing") << QStringLiteral("block");
    asking = new QDBusPendingCallWatcher(bus->asyncCall(inhibit), this);
    connect(asking, &QDBusPendingCallWatcher::finished, this, &LogindSleepBlock::answered);
}

void LogindSleepBlock::release() {
    wanted = false;
    // Closing our copy of the descriptor, the last one, ends the lock.
    lock = QDBusUnixFileDescriptor();
}

void LogindSleepBlock::answered(QDBusPendingCallWatcher* call) {
    asking = nullptr;
    call->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    // A ring that ended while logind was asked gives the lock back at once.
    if (wanted && reply.isValid())
        lock = reply.value();
}

} // namespace platform
