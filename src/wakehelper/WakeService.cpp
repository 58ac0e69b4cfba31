#include "wakehelper/WakeService.h"

#include "wakehelper/WakeHelperNames.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariantMap>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace wakehelper {

namespace {
const QString errorPrefix = QStringLiteral("org.tockwell.WakeHelper1.Error.");
// Without wakes to keep, the helper ends after this long.
constexpr int idleMs = 60 * 1000;
// polkit may ask for nothing interactive: the active session's user is allowed without a password.
constexpr uint noInteraction = 0;
} // namespace

WakeService::WakeService(int timerFd, QObject* parent)
    : QObject(parent), fd(timerFd), callers(new QDBusServiceWatcher(this)), idle(new QTimer(this)) {
    callers->setConnection(QDBusConnection::systemBus());
    callers->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(callers, &QDBusServiceWatcher::serviceUnregistered, this, &WakeService::callerGone);
    expired = fd >= 0 ? new QSocketNotifier(fd, QSocketNotifier::Read, this) : nullptr;
    if (expired != nullptr) {
        // The expiry count must be read, or the descriptor stays readable.
        connect(expired, &QSocketNotifier::activated, this, [this] {
            std::uint64_t count = 0;
            while (read(fd, &count, sizeof count) > 0) {
            }
        });
    }
    idle->setSingleShot(true);
    idle->setInterval(idleMs);
    connect(idle, &QTimer::timeout, this, [this] {
        if (book.empty())
            QCoreApplication::quit();
    });
    idle->start();
}

WakeService::~WakeService() {
    if (fd >= 0)
        close(fd);
}

void WakeService::SetWake(qulonglong t) {
    if (fd < 0) {
        sendErrorReply(errorPrefix + QStringLiteral("Unavailable"), QStringLiteral("This computer cannot be woken."));
        return;
    }
    if (!authorized()) {
        sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                       QStringLiteral("Not allowed to wake the computer."));
        return;
    }
    const QString caller = message().service();
    const QDBusReply<uint> uid = connection().interface()->serviceUid(caller);
    if (!uid.isValid()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("The caller's user is not known."));
        return;
    }
    switch (book.set(caller, uid.value(), t, QDateTime::currentSecsSinceEpoch())) {
    case WakeBook::Answer::Set:
        // Watched from now on; a caller that went away before the watch
        // began is found here, and its wake goes at once.
        callers->addWatchedService(caller);
        if (!connection().interface()->isServiceRegistered(caller).value())
            book.clear(caller);
        if (!rearm()) {
            // A wake the kernel did not take is not promised to the caller.
            book.clear(caller);
            rearm();
            sendErrorReply(errorPrefix + QStringLiteral("Unavailable"),
                           QStringLiteral("The kernel refused the wake timer."));
        }
        return;
    case WakeBook::Answer::TooSoon:
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("The wake is less than a minute ahead."));
        return;
    case WakeBook::Answer::TooLate:
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("The wake is more than eight days ahead."));
        return;
    case WakeBook::Answer::TooMany:
        sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("This user holds as many wakes as allowed."));
        return;
    }
}

void WakeService::ClearWake() {
    // Only the caller's own wake, so nothing to ask polkit.
    book.clear(message().service());
    callers->removeWatchedService(message().service());
    rearm();
}

bool WakeService::authorized() {
    QDBusMessage check = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.PolicyKit1"), QStringLiteral("/org/freedesktop/PolicyKit1/Authority"),
        QStringLiteral("org.freedesktop.PolicyKit1.Authority"), QStringLiteral("CheckAuthorization"));
    // The subject is the caller's bus name: polkit finds its process, user
    // and session from the bus itself, with nothing the caller could forge.
    QDBusArgument subject;
    subject.beginStructure();
    subject << QStringLiteral("system-bus-name") << QVariantMap{{QStringLiteral("name"), message().service()}};
    subject.endStructure();
    QDBusArgument details;
    details.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    details.endMap();
    check << QVariant::fromValue(subject) << QString(names::polkitAction) << QVariant::fromValue(details)
          << noInteraction << QString();
    const QDBusMessage reply = connection().call(check);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QDBusArgument result = reply.arguments().constFirst().value<QDBusArgument>();
    bool isAuthorized = false;
    result.beginStructure();
    result >> isAuthorized;
    return isAuthorized;
}

void WakeService::callerGone(const QString& caller) {
    callers->removeWatchedService(caller);
    book.clear(caller);
    rearm();
}

bool WakeService::rearm() {
    itimerspec when{};
    if (const auto first = book.earliest())
        when.it_value.tv_sec = time_t(*first);
    // All zero disarms.
    bool armed = true;
    if (fd >= 0 && timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr) != 0) {
        qWarning("cannot set the wake timer: %s", std::strerror(errno));
        armed = false;
    }
    if (book.empty())
        idle->start();
    else
        idle->stop();
    return armed;
}

} // namespace wakehelper
