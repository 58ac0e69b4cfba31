/*
 * Supports notification tests: it captures Qt's log messages, fakes a freedesktop notification
 * server, and provides a gtest fixture that puts both on a private bus. The server keeps its
 * records behind one mutex because its D-Bus slots run on the server thread while the test reads
 * them from its own thread. Each test opens two connections, serve() exports the server on one of
 * them, and TearDown undoes this in reverse order.
 */
#include "support/NotificationBus.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QTest>

namespace {
// The log that the installed handler writes to. Each constructor pushes itself and each destructor
// restores the outer log, so logs must end in reverse order of creation.
QtMessageLog* currentLog = nullptr;
} // namespace

QtMessageLog::QtMessageLog() : outer(currentLog) {
    currentLog = this;
    // qInstallMessageHandler takes a plain function pointer, so the lambda captures nothing and
    // reaches the log through currentLog. Messages are not passed on to previous, so nothing is
    // printed while a log lives.
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (currentLog != nullptr)
            currentLog->lines << message;
    });
}

QtMessageLog::~QtMessageLog() {
    qInstallMessageHandler(previous);
    currentLog = outer;
}

std::vector<NotificationServer::Request> NotificationServer::notified() const {
    const QMutexLocker lock(&mutex);
    return requests;
}

std::vector<uint> NotificationServer::closed() const {
    const QMutexLocker lock(&mutex);
    return closes;
}

uint NotificationServer::lastId() const {
    const QMutexLocker lock(&mutex);
    return numbers;
}

uint NotificationServer::otherNotification() {
    const QMutexLocker lock(&mutex);
    return ++numbers;
}

void NotificationServer::holdAnswers() {
    const QMutexLocker lock(&mutex);
    holding = true;
}

void NotificationServer::release(const QDBusConnection& bus) {
    const QMutexLocker lock(&mutex);
    holding = false;
    for (const QDBusMessage& reply : held)
        bus.send(reply);
    held.clear();
}

uint NotificationServer::Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout,
                                const QDBusMessage& message) {
    const QMutexLocker lock(&mutex);
    requests.push_back({app, replaces, icon, summary, body, actions, hints, timeout});
    // A non-zero replaces is answered unchanged and leaves the counter alone. Zero takes the next
    // number: with numbers at 2, the answer is 3.
    const uint id = replaces != 0 ? replaces : ++numbers;
    if (holding) {
        // With a delayed reply, Qt does not send the returned id; release() sends the reply
        // prepared here instead.
        message.setDelayedReply(true);
        held.push_back(message.createReply(id));
    }
    return id;
}

void NotificationServer::CloseNotification(uint id) {
    const QMutexLocker lock(&mutex);
    closes.push_back(id);
}

void NotificationBusTest::SetUpTestSuite() {
    // No service folders: a call to a missing server fails at once instead
    // of starting whatever notification server is installed.
    bus = new PrivateBus(false);
}

void NotificationBusTest::TearDownTestSuite() {
    delete bus;
    bus = nullptr;
}

void NotificationBusTest::SetUp() {
    if (bus == nullptr || !bus->running())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    clientBus.emplace(bus->connection());
    serverBus.emplace(bus->connection());
    ASSERT_TRUE(clientBus->isConnected());
    ASSERT_TRUE(serverBus->isConnected());
    messages.emplace();
}

void NotificationBusTest::TearDown() {
    // Dropped first, so messages from the teardown below are not kept.
    messages.reset();
    if (serving) {
        serverBus->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        serverBus->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    serverThread.quit();
    serverThread.wait();
    if (clientBus)
        QDBusConnection::disconnectFromBus(clientBus->name());
    if (serverBus)
        QDBusConnection::disconnectFromBus(serverBus->name());
}

void NotificationBusTest::serve() {
    server.moveToThread(&serverThread);
    serverThread.start();
    ASSERT_TRUE(serverBus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus->registerService(QStringLiteral("org.freedesktop.Notifications")));
    serving = true;
}

bool NotificationBusTest::eventually(const std::function<bool()>& condition) {
    // Polls every 2 ms for at most 5 s. qWait runs the event loop in between, so replies and
    // signals delivered to this thread can arrive.
    QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(2);
    }
    return true;
}

void NotificationBusTest::settle() {
    QDBusMessage ping =
        QDBusMessage::createMethodCall(serverBus->baseService(), QStringLiteral("/"),
                                       QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    // Messages from one connection reach another in the order they were sent. Once this blocking
    // Ping returns, the client's earlier messages have reached the server's connection, and the 20
    // ms wait lets their handling run.
    clientBus->call(ping);
    QTest::qWait(20);
}
