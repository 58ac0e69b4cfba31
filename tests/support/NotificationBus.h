#pragma once

#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

// Qt's messages while a log lives, for a test to check that nothing is printed.
class QtMessageLog {
public:
    QtMessageLog();
    ~QtMessageLog();
    QtMessageLog(const QtMessageLog&) = delete;
    QtMessageLog& operator=(const QtMessageLog&) = delete;

    QStringList lines;

private:
    QtMessageHandler previous;
    QtMessageLog* outer;
};

// A notification server that records what it is asked and answers as the
// freedesktop notification service does. It may run in a thread of its own,
// as a server runs in a process of its own, so that the program may wait for
// its answers; what it was asked is read from the test's thread.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Request {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = -1;
    };

    std::vector<Request> notified() const;
    std::vector<uint> closed() const;
    uint lastId() const;
    // A number for another program's notification.
    uint otherNotification();
    // Holds back the answers to Notify until release().
    void holdAnswers();
    void release(const QDBusConnection& bus);

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout, const QDBusMessage& message);
    void CloseNotification(uint id);
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

private:
    mutable QMutex mutex;
    std::vector<Request> requests;
    std::vector<uint> closes;
    uint numbers = 0;
    bool holding = false;
    std::vector<QDBusMessage> held;
};

// A private bus that starts no installed services, one for each test suite,
// with two fresh connections for each test, as two processes would have: one
// for the program, one for a notification server that serve() puts on it.
// Qt's messages during the test are kept. Skips the test without dbus-daemon.
class NotificationBusTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the server on the bus, in a thread of its own.
    void serve();
    // The bus daemon is another process: waits (briefly) for its messages.
    static bool eventually(const std::function<bool()>& condition);
    // Lets whatever is under way arrive, for checks that nothing happened.
    void settle();

    std::optional<QDBusConnection> clientBus, serverBus;
    NotificationServer server;
    std::optional<QtMessageLog> messages;

private:
    static inline PrivateBus* bus = nullptr;
    QThread serverThread;
    bool serving = false;
};
