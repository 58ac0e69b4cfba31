// The notice of a missed alarm and the wake from sleep as the system buses
// carry them: DBusMissedNotice against a notification server on a private bus,
// or without one; LogindSleepWatch against logind's signal on a private bus.
#include "platform/dbus/DBusMissedNotice.h"
#include "platform/dbus/LogindSleepWatch.h"
#include "support/NotificationBus.h"

#include <QDBusConnectionInterface>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Cases that call serve() put a notification server on the private bus; the case without that call
// finds none.
class MissedNoticeOnTheBus : public NotificationBusTest {};

TEST_F(MissedNoticeOnTheBus, WithAServerItIsANotificationWithoutButtonsThatStays) {
    serve();
    platform::DBusMissedNotice notice(*clientBus);
    notice.show(QStringLiteral("Missed alarm 07:30"), QStringLiteral("Body"));
    // Sending is asynchronous, so the server's list is polled for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.notified().size() == 1; }, 10000));
    const NotificationServer::Request first = server.notified().front();
    EXPECT_EQ(first.summary, QStringLiteral("Missed alarm 07:30"));
    EXPECT_EQ(first.body, QStringLiteral("Body"));
    // No actions means no buttons; timeout 0 keeps the notification until it is dismissed, and
    // replaces 0 asks for a new one.
    EXPECT_TRUE(first.actions.isEmpty());
    EXPECT_EQ(first.hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(first.timeout, 0);
    EXPECT_EQ(first.replaces, 0u);

    // A later notice replaces the one the server has numbered: one on the screen.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The id of the first notice comes back asynchronously, so a show may still go out
            // with replaces 0; shows are repeated until one names an id to replace.
            const std::size_t before = server.notified().size();
            notice.show(QStringLiteral("Missed alarm 07:31"), QStringLiteral("Body"));
            return QTest::qWaitFor([&] { return server.notified().size() > before; }, 5000) &&
                   server.notified().back().replaces != 0;
        },
        10000));
    // A replaced id cannot exceed the number of notices sent before the last one.
    EXPECT_LE(server.notified().back().replaces, server.notified().size() - 1);
    // With a server answering, no fallback window is opened.
    EXPECT_EQ(notice.window(), nullptr);
}

TEST_F(MissedNoticeOnTheBus, WithoutAServerItIsAWindowOfItsOwnThatDoesNotBlock) {
    platform::DBusMissedNotice notice(*clientBus);
    notice.show(QStringLiteral("Missed alarm 07:30"), QStringLiteral("Body"));
    // Told only once the bus has said that nobody serves notifications.
    EXPECT_EQ(notice.window(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice.window() != nullptr; }, 10000));
    QMessageBox* window = notice.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_EQ(window->text(), QStringLiteral("Missed alarm 07:30"));
    EXPECT_EQ(window->informativeText(), QStringLiteral("Body"));

    notice.show(QStringLiteral("Missed alarm 07:31"), QStringLiteral("Body"));
    // A second show rewrites the same window's text rather than opening another one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->text() == QStringLiteral("Missed alarm 07:31"); }, 10000));
    EXPECT_EQ(notice.window(), window);
    window->close();
    // close() queues the window's deletion; once that is delivered, window() must give nullptr
    // rather than the deleted window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(notice.window(), nullptr);
}

TEST(MissedNoticeWithoutABus, TheWindowComesAtOnceAndNothingIsPrinted) {
    // Collects Qt's messages printed while the two objects are built, used and destroyed.
    const QtMessageLog messages;
    {
        // A connection under a name never opened cannot reach a bus, so the window is shown at
        // once, within show().
        platform::DBusMissedNotice notice(QDBusConnection(QStringLiteral("no such connection")));
        notice.show(QStringLiteral("Missed alarm 07:30"), QStringLiteral("Body"));
        ASSERT_NE(notice.window(), nullptr);
        EXPECT_EQ(notice.window()->text(), QStringLiteral("Missed alarm 07:30"));

        platform::LogindSleepWatch watch(QDBusConnection(QStringLiteral("no such connection")));
        watch.setWoken([] {});
    }
    // The offscreen platform's own notes about windows aside.
    QStringList printed = messages.lines;
    printed.removeIf([](const QString& m) { return m.startsWith(QLatin1String("This plugin does not support")); });
    EXPECT_TRUE(printed.isEmpty()) << printed.join(QLatin1Char('\n')).toStdString();
}

TEST(SleepWatchOnTheBus, LogindsWakeCallsAndItsGoingToSleepDoesNot) {
    PrivateBus bus;
    // Without a dbus-daemon there is no bus to send logind's signal on.
    if (!bus.running())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QDBusConnection logind = bus.connection();
    // The watch recognises logind by the sender that owns this name, so the sending connection
    // takes it first.
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    platform::LogindSleepWatch watch(bus.connection());
    int wakes = 0;
    watch.setWoken([&wakes] { ++wakes; });
    // The match reaches the bus asynchronously: the first wake may be lost.
    const auto prepareForSleep = [&logind](bool start) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << start;
        logind.send(signal);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each round sends a wake until one gets through, since signals sent before the match
            // is in place are dropped.
            prepareForSleep(false);
            QTest::qWait(50);
            return wakes > 0;
        },
        10000));
    const int before = wakes;
    // A going-to-sleep signal followed by a wake must call exactly once; the extra wait would
    // catch a second call caused by the first signal.
    prepareForSleep(true);
    prepareForSleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wakes > before; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(wakes, before + 1);

    // Another program's signal of the same name is not logind's.
    QDBusConnection other = bus.connection();
    QDBusMessage forged =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
    forged << false;
    // This connection has its own unique name, not the owner of org.freedesktop.login1, so its
    // signal must not count as a wake.
    other.send(forged);
    QTest::qWait(300);
    EXPECT_EQ(wakes, before + 1);
}

} // namespace
