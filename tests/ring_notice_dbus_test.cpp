// The ring's notification as the notification server sees it: DBusRingNotice on
// a private bus (a real dbus-daemon) against a server that records what it
// is asked and answers as the freedesktop notification service does.
#include "platform/dbus/DBusRingNotice.h"
#include "platform/x11/X11Activation.h"
#include "support/NotificationBus.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <optional>

namespace {

class RingNoticeOnTheBus : public NotificationBusTest {
public:
    void SetUp() override {
        NotificationBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        notice.emplace(*clientBus);
        notice->setHandlers({[this] { clicks << QStringLiteral("stop"); },
                             [this] { clicks << QStringLiteral("snooze"); },
                             [this](const QString& token) { clicks << QStringLiteral("open ") + token; }});
    }
    void TearDown() override {
        notice.reset();
        NotificationBusTest::TearDown();
    }

    void emitSignal(const QString& name, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        serverBus->send(signal);
    }

    // Shows the notification and waits until the server has it; its number.
    uint shown(bool withSnooze = true) {
        const size_t before = server.notified().size();
        notice->show(QStringLiteral("Alarm 07:30"), QStringLiteral("Body"), withSnooze);
        EXPECT_TRUE(eventually([&] { return server.notified().size() > before; }));
        settle(); // and its answer has come back
        return server.lastId();
    }

    std::optional<platform::DBusRingNotice> notice;
    QStringList clicks;
};

TEST_F(RingNoticeOnTheBus, IsACriticalNotificationWithTheDialogsButtons) {
    serve();
    for (const bool withSnooze : {true, false}) {
        shown(withSnooze);
        const std::vector<NotificationServer::Request> notified = server.notified();
        ASSERT_FALSE(notified.empty());
        const NotificationServer::Request& n = notified.back();
        EXPECT_EQ(n.app, QStringLiteral("Tockwell"));
        EXPECT_EQ(n.icon, QStringLiteral("org.tockwell.Tockwell"));
        EXPECT_EQ(n.summary, QStringLiteral("Alarm 07:30"));
        EXPECT_EQ(n.body, QStringLiteral("Body"));
        QStringList actions{"default", "Show", "stop", "Stop"};
        if (withSnooze)
            actions << "snooze"
                    << "Snooze";
        EXPECT_EQ(n.actions, actions) << withSnooze;
        // Critical urgency is a byte 2; it makes servers show it over full-screen programs.
        EXPECT_EQ(n.hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
        EXPECT_EQ(n.hints.value(QStringLiteral("urgency")).toInt(), 2);
        EXPECT_EQ(n.timeout, 0);
        const size_t closes = server.closed().size();
        notice->withdraw();
        ASSERT_TRUE(eventually([&] { return server.closed().size() > closes; }));
        EXPECT_EQ(server.closed().back(), server.lastId());
    }
}

// A second ring replaces the notification, even when it comes before the
// server has answered the first: never two notifications of one ring.
TEST_F(RingNoticeOnTheBus, ASecondShowReplacesTheFirst) {
    serve();
    server.holdAnswers();
    notice->show(QStringLiteral("Alarm 07:30"), QStringLiteral("Body"), true);
    notice->show(QStringLiteral("Alarm 07:45"), QStringLiteral("Body"), false);
    ASSERT_TRUE(eventually([&] { return server.notified().size() == 1; }));
    settle();
    EXPECT_EQ(server.notified().size(), 1u) << "the second waits for the answer to the first";
    server.release(*serverBus);
    ASSERT_TRUE(eventually([&] { return server.notified().size() == 2; }));
    const std::vector<NotificationServer::Request> notified = server.notified();
    EXPECT_EQ(notified[0].replaces, 0u);
    EXPECT_EQ(notified[1].replaces, server.lastId());
    EXPECT_EQ(notified[1].summary, QStringLiteral("Alarm 07:45"));
    EXPECT_EQ(server.lastId(), 1u);
}

// Clicks reach the program only for its own notification and for buttons it
// offered; the activation token that comes just before a click goes with it.
TEST_F(RingNoticeOnTheBus, ClicksOnItsOwnButtonsReachTheProgram) {
    serve();
    const uint other = server.otherNotification();
    const uint ours = shown(false);
    ASSERT_NE(ours, other);
    emitSignal(QStringLiteral("ActionInvoked"), {other, QStringLiteral("stop")});
    emitSignal(QStringLiteral("ActionInvoked"), {ours, QStringLiteral("snooze")}); // not offered
    emitSignal(QStringLiteral("ActivationToken"), {ours, QStringLiteral("kwin-1-host-_TIME4321")});
    emitSignal(QStringLiteral("ActionInvoked"), {ours, QStringLiteral("default")});
    emitSignal(QStringLiteral("ActionInvoked"), {ours, QStringLiteral("default")});
    emitSignal(QStringLiteral("ActionInvoked"), {ours, QStringLiteral("stop")});
    ASSERT_TRUE(eventually([&] { return clicks.size() == 3; })) << clicks.join(QLatin1Char('|')).toStdString();
    settle();
    EXPECT_EQ(clicks, (QStringList{"open kwin-1-host-_TIME4321", "open ", "stop"}));

    clicks.clear();
    shown(true);
    emitSignal(QStringLiteral("ActionInvoked"), {ours, QStringLiteral("snooze")});
    ASSERT_TRUE(eventually([&] { return !clicks.isEmpty(); }));
    EXPECT_EQ(clicks, QStringList{"snooze"});
}

// The user dismissing the notification leaves the ring alone, and the
// program does not close it again; a withdrawn one takes no more clicks.
TEST_F(RingNoticeOnTheBus, DismissedOrWithdrawnItTakesNoClicks) {
    serve();
    const uint first = shown();
    emitSignal(QStringLiteral("NotificationClosed"), {first, 2u});
    settle();
    notice->withdraw();
    emitSignal(QStringLiteral("ActionInvoked"), {first, QStringLiteral("stop")});
    settle();
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(server.closed().empty());

    const uint second = shown();
    notice->withdraw();
    emitSignal(QStringLiteral("ActionInvoked"), {second, QStringLiteral("stop")});
    ASSERT_TRUE(eventually([&] { return !server.closed().empty(); }));
    settle();
    EXPECT_EQ(server.closed(), std::vector<uint>{second});
    EXPECT_TRUE(clicks.isEmpty());
}

// Withdrawn before the server answered: closed as soon as its number comes.
TEST_F(RingNoticeOnTheBus, AWithdrawalBeforeTheAnswerClosesItWhenTheAnswerComes) {
    serve();
    server.holdAnswers();
    notice->show(QStringLiteral("Alarm 07:30"), QStringLiteral("Body"), true);
    ASSERT_TRUE(eventually([&] { return server.notified().size() == 1; }));
    notice->withdraw();
    server.release(*serverBus);
    ASSERT_TRUE(eventually([&] { return !server.closed().empty(); }));
    EXPECT_EQ(server.closed(), std::vector<uint>{server.lastId()});
}

// The process ends right after the platform is gone: a notification still
// shown has been closed by then, not just asked to be.
TEST_F(RingNoticeOnTheBus, IsClosedBeforeTheProgramEnds) {
    serve();
    const uint id = shown();
    notice.reset();
    EXPECT_EQ(server.closed(), std::vector<uint>{id});
}

// Without a notification server, or without a bus at all, the ring goes on
// as before: nothing happens and nothing is printed.
TEST_F(RingNoticeOnTheBus, WithoutAServerNothingHappensAndNothingIsPrinted) {
    notice->show(QStringLiteral("Alarm 07:30"), QStringLiteral("Body"), true);
    settle();
    notice->withdraw();
    settle();

    platform::DBusRingNotice busless(QDBusConnection(QStringLiteral("no such connection")));
    busless.show(QStringLiteral("Alarm 07:30"), QStringLiteral("Body"), true);
    busless.withdraw();
    EXPECT_TRUE(messages->lines.isEmpty()) << messages->lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(clicks.isEmpty());
}

TEST(StartupIdTime, IsTheTimeAtTheEndOfAnX11StartupId) {
    const std::pair<const char*, std::optional<quint32>> cases[] = {
        {"plasmashell-1234-host-_TIME98765", 98765u},
        {"xdg-1_TIME4294967295", 4294967295u},
        {"_TIME4294967296", std::nullopt}, // beyond 32 bits
        {"kwin_TIME0", std::nullopt},      // 0: do not activate
        {"_TIME12x", std::nullopt},
        {"_TIME", std::nullopt},
        {"a8f4c0e2-5b71-4d39-9e0f-1c2b3a4d5e6f", std::nullopt}, // a Wayland token
        {"", std::nullopt},
    };
    for (const auto& [id, time] : cases)
        EXPECT_EQ(platform::timeOfStartupId(QString::fromLatin1(id)), time) << id;
}

} // namespace
