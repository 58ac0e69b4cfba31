// The wake helper: which wakes it keeps (bounds, one per caller, a few per
// user), and, as a process on a private bus with a polkit of the test's own,
// that each wake goes with its caller's connection and that polkit decides.
#include "support/PrivateBus.h"
#include "wakehelper/WakeBook.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <limits>
#include <optional>
#include <random>

namespace {

using wakehelper::WakeBook;
using Answer = WakeBook::Answer;

constexpr qint64 now = 1'710'000'000; // an instant in 2024
// The first and last accepted wake times for now: soonest - 1 gives TooSoon and latest + 1 gives
// TooLate.
constexpr quint64 soonest = now + WakeBook::soonestSeconds;
constexpr quint64 latest = now + WakeBook::latestSeconds;

TEST(WakeBook, KeepsOnlyWakesFromAMinuteToEightDaysAheadWhateverTheNumber) {
    // A fixed seed, so a failing value comes back on every run.
    std::mt19937_64 random(22);
    // Zero, each bound and its neighbours, and huge values: those that overflow when latestSeconds
    // is added and 2^63, which turns negative as a qint64.
    std::vector<quint64> tried = {0,
                                  1,
                                  quint64(now),
                                  soonest - 1,
                                  soonest,
                                  soonest + 1,
                                  latest - 1,
                                  latest,
                                  latest + 1,
                                  std::numeric_limits<quint64>::max(),
                                  std::numeric_limits<quint64>::max() - WakeBook::latestSeconds,
                                  quint64(std::numeric_limits<qint64>::max()) + 1};
    // 2000 values anywhere in the range and 4000 within 1000 of the two bounds.
    for (int i = 0; i < 2000; ++i) {
        tried.push_back(random());
        // Most near the bounds, where a fault would hide.
        tried.push_back(soonest - 1000 + random() % 2000);
        tried.push_back(latest - 1000 + random() % 2000);
    }
    // One book for every value, so each answer also checks that earlier tries left no stray state.
    WakeBook book;
    std::optional<quint64> kept;
    for (quint64 t : tried) {
        // Same caller and user each time, so every Set replaces the last wake and the per-user
        // limit never applies.
        const Answer answer = book.set(QStringLiteral(":1.7"), 1000, t, now);
        // Expected from the bounds alone, inclusive at both ends: soonest and latest themselves
        // are Set.
        const Answer expected = t < soonest ? Answer::TooSoon : t > latest ? Answer::TooLate : Answer::Set;
        ASSERT_EQ(answer, expected) << t;
        if (answer == Answer::Set)
            kept = t;
        // kept stays empty until the first Set, so earliest() must be empty until then too.
        ASSERT_EQ(book.earliest(), kept) << "a refused wake leaves the caller's last one: " << t;
    }
}

TEST(WakeBook, OneWakePerCallerAFewPerUserAndTheEarliestIsArmed) {
    WakeBook book;
    // Four connections of one user; the fifth is refused, another user's is not.
    for (int i = 0; i < WakeBook::perUser; ++i)
        ASSERT_EQ(book.set(QStringLiteral(":1.%1").arg(i), 1000, soonest + 100 + i, now), Answer::Set);
    // A fifth caller of user 1000 is refused even with the soonest time of all.
    EXPECT_EQ(book.set(QStringLiteral(":1.9"), 1000, soonest, now), Answer::TooMany);
    // User 1001 has its own count; its wake at soonest + 50 becomes the earliest.
    EXPECT_EQ(book.set(QStringLiteral(":2.0"), 1001, soonest + 50, now), Answer::Set);
    EXPECT_EQ(book.earliest(), soonest + 50);
    // A caller moves its own wake: no new one, so within the limit.
    EXPECT_EQ(book.set(QStringLiteral(":1.0"), 1000, soonest + 10, now), Answer::Set);
    EXPECT_EQ(book.earliest(), soonest + 10);
    // Clearing drops only that caller's wake, so the earliest goes back to user 1001's soonest +
    // 50.
    book.clear(QStringLiteral(":1.0"));
    EXPECT_EQ(book.earliest(), soonest + 50);
    EXPECT_EQ(book.set(QStringLiteral(":1.9"), 1000, soonest, now), Answer::Set) << "a cleared wake frees its place";
    for (const char* caller : {":1.1", ":1.2", ":1.3", ":1.9", ":2.0"})
        book.clear(QString::fromLatin1(caller));
    // With every caller cleared nothing is left to arm, and earliest() is empty.
    EXPECT_TRUE(book.empty());
    EXPECT_FALSE(book.earliest());
}

// polkit's CheckAuthorization, answering as the test says, keeping who asked for what.
class FakePolkit : public QDBusVirtualObject {
public:
    // No introspection data: the helper only sends CheckAuthorization here.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Any other member is reported as not handled.
        if (message.member() != QLatin1String("CheckAuthorization"))
            return false;
        // The first argument is the subject struct (kind, details), whose details carry the
        // caller's bus name; the second is the action id.
        const QDBusArgument subject = message.arguments().at(0).value<QDBusArgument>();
        QString kind;
        QVariantMap details;
        subject.beginStructure();
        subject >> kind >> details;
        subject.endStructure();
        // Each check is logged as "kind name action", the form the wake tests compare against.
        asked << kind + QLatin1Char(' ') + details.value(QStringLiteral("name")).toString() + QLatin1Char(' ') +
                     message.arguments().at(1).toString();
        // The reply struct is (is authorized, is challenge, details): allow decides, never a
        // challenge, and an empty string map.
        QDBusArgument result;
        result.beginStructure();
        result << allow << false;
        result.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
        result.endMap();
        result.endStructure();
        QDBusMessage reply = message.createReply(QVariantList{QVariant::fromValue(result)});
        // The const connection is copied so send can be called; its result reports whether the
        // reply went out.
        return QDBusConnection(connection).send(reply);
    }
    bool allow = true;
    QStringList asked;
};

// The helper's kernel alarm timer, as /proc tells it: the seconds left, or
// nothing before it was first armed.
std::optional<qint64> secondsLeft(qint64 pid) {
    // Each open file of the process has an fdinfo entry, and a timer file's entry lists its clock
    // and the time left.
    const QDir fds(QStringLiteral("/proc/%1/fdinfo").arg(pid));
    for (const QString& fd : fds.entryList(QDir::Files)) {
        QFile info(fds.filePath(fd));
        // Entries that vanish or cannot be read are passed over.
        if (!info.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(info.readAll());
        // CLOCK_REALTIME_ALARM is clock 8.
        if (!text.contains(QRegularExpression(QStringLiteral("^clockid:\\s*8$"), QRegularExpression::MultilineOption)))
            continue;
        // it_value holds (seconds, nanoseconds) left and only the seconds are returned, so 3599.9
        // s reads as 3599.
        const auto left = QRegularExpression(QStringLiteral("it_value: \\((\\d+), (\\d+)\\)")).match(text);
        // Both parts zero counts as no time left, the same answer as no timer.
        if (!left.hasMatch() || (left.captured(1) == QLatin1String("0") && left.captured(2) == QLatin1String("0")))
            return std::nullopt;
        return left.captured(1).toLongLong();
    }
    return std::nullopt;
}

class WakeHelperOnABus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.running())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        // The fake polkit answers on its own connection, apart from every caller's.
        polkitBus = bus.connection();
        ASSERT_TRUE(polkitBus.registerVirtualObject(QStringLiteral("/org/freedesktop/PolicyKit1/Authority"), &polkit));
        // Registered under polkit's well-known name and path, so the helper reaches the fake
        // through its usual service.
        ASSERT_TRUE(polkitBus.registerService(QStringLiteral("org.freedesktop.PolicyKit1")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The helper finds the system bus through DBUS_SYSTEM_BUS_ADDRESS, so it uses the private
        // bus and not the machine's.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.busAddress());
        helper.setProcessEnvironment(env);
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(TOCKWELL_WAKE_HELPER), {});
        ASSERT_TRUE(helper.waitForStarted(10000));
        // A test may only start once the helper owns its name; before that a SetWake would find
        // nobody.
        ASSERT_TRUE(QTest::qWaitFor([this] { return bus.hasOwner(QStringLiteral("org.tockwell.WakeHelper")); }, 10000));
        // Without the alarm timer the helper could arm nothing that these tests can observe.
        if (!hasAlarmTimer())
            GTEST_SKIP() << "this process may not make a kernel alarm timer (needs CAP_WAKE_ALARM)";
    }
    void TearDown() override {
        // Killed and reaped, so each test starts with a fresh helper.
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished(10000);
        }
    }
    // Unlike secondsLeft this only needs the timer to exist, armed or not.
    bool hasAlarmTimer() const {
        const QDir fds(QStringLiteral("/proc/%1/fdinfo").arg(helper.processId()));
        for (const QString& fd : fds.entryList(QDir::Files)) {
            QFile info(fds.filePath(fd));
            if (info.open(QIODevice::ReadOnly) && info.readAll().contains("clockid: 8"))
                return true;
        }
        return false;
    }
    std::optional<qint64> secondsLeftNow() const { return secondsLeft(helper.processId()); }
    // The call's error name, empty for success.
    static QString setWake(QDBusConnection& caller, quint64 t) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.tockwell.WakeHelper"), QStringLiteral("/org/tockwell/WakeHelper"),
            QStringLiteral("org.tockwell.WakeHelper1"), QStringLiteral("SetWake"));
        // The time goes as an unsigned 64-bit value, so 0 and the maximum can be sent as they are.
        call << QVariant::fromValue(qulonglong(t));
        const QDBusMessage reply = PrivateBus::call(caller, call);
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
    }
    static QString clearWake(QDBusConnection& caller) {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.tockwell.WakeHelper"), QStringLiteral("/org/tockwell/WakeHelper"),
            QStringLiteral("org.tockwell.WakeHelper1"), QStringLiteral("ClearWake"));
        const QDBusMessage reply = PrivateBus::call(caller, call);
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
    }
    // The timer comes to about `seconds` left (a few seconds' slack for a busy machine).
    bool comesToAbout(qint64 seconds) const {
        return QTest::qWaitFor(
            [&] {
                const auto left = secondsLeftNow();
                return left && *left <= seconds && *left >= seconds - 10;
            },
            10000);
    }

    PrivateBus bus{false};
    FakePolkit polkit;
    QDBusConnection polkitBus{QStringLiteral("none")};
    QProcess helper;
};

TEST_F(WakeHelperOnABus, EachWakeGoesWithItsCallerAndTheEarliestIsArmed) {
    // Wakes are placed from the real clock at the start; an hour and ten minutes ahead both sit
    // well inside the bounds.
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    QDBusConnection first = bus.connection();
    // Held in an optional so the connection object can be dropped before it is disconnected.
    std::optional<QDBusConnection> second = bus.connection();
    EXPECT_EQ(setWake(first, start + 3600), QString());
    EXPECT_TRUE(comesToAbout(3600));
    // One polkit check per SetWake, with the caller's unique name as subject and the wake action
    // as action id.
    ASSERT_EQ(polkit.asked.size(), 1);
    EXPECT_EQ(polkit.asked[0],
              QStringLiteral("system-bus-name %1 org.tockwell.wake-computer").arg(first.baseService()));

    // A sooner wake from another caller takes over the timer.
    EXPECT_EQ(setWake(*second, start + 600), QString());
    EXPECT_TRUE(comesToAbout(600));
    // The second caller ends: its wake goes, the first's is armed again.
    const QString secondName = second->name();
    // The object is released first, then disconnectFromBus ends the connection; the helper then
    // drops that caller's wake and rearms for the first caller's hour.
    second.reset();
    QDBusConnection::disconnectFromBus(secondName);
    EXPECT_TRUE(comesToAbout(3600));

    // Out of bounds, the caller's wake stays as it was.
    const quint64 refused[] = {0, quint64(start), quint64(start + 30), quint64(start + 9 * 24 * 3600),
                               std::numeric_limits<quint64>::max()};
    for (quint64 t : refused)
        EXPECT_EQ(setWake(first, t), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")) << t;
    // Every refused call left the first caller's wake an hour ahead armed.
    EXPECT_TRUE(comesToAbout(3600));

    // Cleared: a later wake of another caller is the earliest now. (A
    // disarmed alarm timer still shows its old expiry in /proc.)
    EXPECT_EQ(clearWake(first), QString());
    QDBusConnection third = bus.connection();
    // The third caller's two-hour wake is now the only one, so the timer must read about 7200.
    EXPECT_EQ(setWake(third, start + 7200), QString());
    EXPECT_TRUE(comesToAbout(7200)) << "the cleared wake is still armed";
}

TEST_F(WakeHelperOnABus, PolkitsNoAndTheUsersLimitAreObeyed) {
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    // With polkit saying no, SetWake fails with AccessDenied and no timer is armed.
    polkit.allow = false;
    QDBusConnection refused = bus.connection();
    EXPECT_EQ(setWake(refused, start + 600), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    QTest::qWait(200);
    // The timer was never armed, so secondsLeftNow has no value.
    EXPECT_FALSE(secondsLeftNow());

    polkit.allow = true;
    std::vector<QDBusConnection> callers;
    // perUser callers fill the limit; all connect from this process and so count as one user.
    for (int i = 0; i < WakeBook::perUser; ++i) {
        callers.push_back(bus.connection());
        EXPECT_EQ(setWake(callers.back(), start + 1000 + i * 100), QString()) << i;
    }
    QDBusConnection oneTooMany = bus.connection();
    // One more caller of the same user is refused even with the soonest time, and the armed time
    // stays the earliest accepted one, start + 1000.
    EXPECT_EQ(setWake(oneTooMany, start + 600), QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
    EXPECT_TRUE(comesToAbout(1000));
}

} // namespace
