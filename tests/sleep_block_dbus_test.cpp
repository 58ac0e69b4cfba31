// LogindSleepBlock against a logind of the test's own on a private bus: the
// lock it is handed stays open exactly while held.
#include "platform/dbus/LogindSleepBlock.h"
#include "support/PrivateBus.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QStringList>
#include <QTest>

#include <poll.h>
#include <unistd.h>

namespace {

// logind's Inhibit: hands out the write end of a pipe, keeping the read end,
// whose hang-up tells that every copy of the lock is closed.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLogind() override {
        for (int fd : readEnds)
            close(fd);
    }
    // Whether the lock handed out at `index` is still open somewhere.
    bool open(int index) const {
        pollfd end{readEnds.at(index), POLLIN, 0};
        return poll(&end, 1, 0) == 0;
    }
    QList<QStringList> calls;
    QList<int> readEnds;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode) {
        calls << QStringList{what, who, why, mode};
        int ends[2];
        if (pipe(ends) != 0)
            return {};
        readEnds << ends[0];
        // The message takes a copy of its own.
        QDBusUnixFileDescriptor lock(ends[1]);
        close(ends[1]);
        return lock;
    }
};

class SleepBlockOnTheBus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.running())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        logindConnection = bus.connection();
        ASSERT_TRUE(logindConnection.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                                    QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(logindConnection.registerService(QStringLiteral("org.freedesktop.login1")));
    }
    PrivateBus bus{false};
    FakeLogind logind;
    QDBusConnection logindConnection{QStringLiteral("none")};
};

TEST_F(SleepBlockOnTheBus, LockIsHeldFromHoldToReleaseAndOnlyOnce) {
    platform::LogindSleepBlock block(bus.connection());
    block.hold();
    block.hold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return block.held(); }, 10000));
    ASSERT_EQ(logind.calls.size(), 1);
    EXPECT_EQ(logind.calls[0][0], QStringLiteral("idle:sleep"));
    EXPECT_EQ(logind.calls[0][1], QStringLiteral("Tockwell"));
    EXPECT_EQ(logind.calls[0][3], QStringLiteral("block"));
    QTest::qWait(100);
    EXPECT_TRUE(logind.open(0));

    block.release();
    EXPECT_FALSE(block.held());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logind.open(0); }, 10000)) << "the lock outlives the ring";

    // A second ring gets a lock of its own.
    block.hold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return block.held(); }, 10000));
    EXPECT_EQ(logind.calls.size(), 2);
    EXPECT_TRUE(logind.open(1));
}

TEST_F(SleepBlockOnTheBus, ReleasedBeforeLogindAnswersKeepsNothingAndTheEndClosesTheLock) {
    {
        platform::LogindSleepBlock block(bus.connection());
        block.hold();
        block.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return logind.calls.size() == 1; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !logind.open(0); }, 10000));
        EXPECT_FALSE(block.held());

        block.hold();
        ASSERT_TRUE(QTest::qWaitFor([&] { return block.held(); }, 10000));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logind.open(1); }, 10000)) << "the program ended with the lock held";
}

TEST(SleepBlockWithoutABus, HoldAndReleaseDoNothing) {
    platform::LogindSleepBlock block(QDBusConnection(QStringLiteral("no such connection")));
    block.hold();
    EXPECT_FALSE(block.held());
    block.release();
}

} // namespace

#include "sleep_block_dbus_test.moc"
