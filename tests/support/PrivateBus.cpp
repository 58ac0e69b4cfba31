/*
 * Runs a dbus-daemon child on a throwaway socket and hands out named connections to it. The
 * constructor reads the address the daemon prints; an empty address is what running() reports as
 * not running. Every connection name is kept so the destructor can close them all before stopping
 * the daemon. The static helpers wait while running the event loop, so an answer from this same
 * thread can arrive.
 */
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <sys/prctl.h>

PrivateBus::PrivateBus(bool startServices) {
    // A test that aborts (a sanitizer's stop) takes its bus along.
    daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QString config = QStringLiteral("--session");
    // The written config listens in the temporary folder and allows every send, eavesdrop and
    // ownership, but names no service folders. If the file cannot be written, the constructor
    // returns without an address.
    if (!startServices) {
        // The session bus's rules without its service folders.
        const QString path = folder.filePath(QStringLiteral("bus.conf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                       .arg(folder.path())
                       .toUtf8());
        file.close();
        config = QStringLiteral("--config-file=") + path;
    }
    daemon.start(QStringLiteral("dbus-daemon"),
                 {config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(5000))
        return;
    // Waits for the first line the daemon prints (--print-address=1 sends it to stdout). The loop
    // ends once a whole line is buffered or 5 s pass without new output.
    while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
    }
    address = QString::fromUtf8(daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : std::as_const(names))
        QDBusConnection::disconnectFromBus(name);
    daemon.terminate();
    // A daemon still alive 5 s after terminate() is killed.
    if (!daemon.waitForFinished(5000))
        daemon.kill();
}

QDBusConnection PrivateBus::connection() {
    // A fresh UUID name per call makes each connection a separate client; reusing a name would
    // hand back the existing connection.
    const QString name = QStringLiteral("test-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    names << name;
    return QDBusConnection::connectToBus(address, name);
}

bool PrivateBus::hasOwner(const QString& name) {
    QDBusConnection asker = connection();
    const QDBusReply<bool> reply = asker.interface()->isServiceRegistered(name);
    return reply.isValid() && reply.value();
}

QDBusMessage PrivateBus::call(QDBusConnection& from, const QDBusMessage& message) {
    QDBusPendingCall pending = from.asyncCall(message, 5000);
    // An unfinished call answers with an error message below.
    (void)QTest::qWaitFor([&pending] { return pending.isFinished(); }, 6000);
    return pending.reply();
}

QVariant PrivateBus::property(QDBusConnection& from, const QString& service, const QString& path,
                              const QString& interface, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = call(from, get);
    // An error reply or an empty answer gives an invalid QVariant. Otherwise Get's value arrives
    // wrapped in a D-Bus variant and is unwrapped here.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

bool DBusSignalLog::listen(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                           const QString& name) {
    return bus.connect(service, path, interface, name, this, SLOT(keep(QDBusMessage)));
}

int DBusSignalLog::count(const QString& name) const {
    return int(std::count_if(received.begin(), received.end(),
                             [&name](const QDBusMessage& message) { return message.member() == name; }));
}
