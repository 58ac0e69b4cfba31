// One instance per session without a session bus: the lock file and socket
// in the runtime folder. (The bus way is tried on the real program.)
#include "platform/qt/SessionInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using platform::SessionInstance;

class SessionInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir runtime;
};

TEST_F(SessionInstanceTest, ASecondStartHandsOverToTheFirst) {
    SessionInstance first(runtime.path(), QStringLiteral(":5"));
    int shown = 0;
    first.setShowRequested([&shown] { ++shown; });
    ASSERT_EQ(first.claim(), SessionInstance::Claim::First);
    EXPECT_EQ(first.mechanism(), QStringLiteral("lock"));

    SessionInstance second(runtime.path(), QStringLiteral(":5"));
    EXPECT_EQ(second.claim(), SessionInstance::Claim::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown == 1; }, 2000));

    // Another display is another session.
    SessionInstance elsewhere(runtime.path(), QStringLiteral(":6"));
    EXPECT_EQ(elsewhere.claim(), SessionInstance::Claim::First);
}

TEST_F(SessionInstanceTest, ALockLeftByAKilledInstanceIsTakenOver) {
    // What QLockFile writes: process id, program name, host name. No process
    // has the id 2^22 + 1 here (Linux ids stop at 2^22).
    QFile left(runtime.filePath(QStringLiteral("tockwell-_0.lock")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("4194305\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    left.close();

    SessionInstance next(runtime.path(), QStringLiteral(":0"));
    EXPECT_EQ(next.claim(), SessionInstance::Claim::First);
    EXPECT_EQ(next.mechanism(), QStringLiteral("lock"));
}

TEST_F(SessionInstanceTest, ADisplayNameCannotLeadOutOfTheRuntimeFolder) {
    SessionInstance odd(runtime.path(), QStringLiteral("../../x y"));
    ASSERT_EQ(odd.claim(), SessionInstance::Claim::First);
    EXPECT_TRUE(QFile::exists(runtime.filePath(QStringLiteral("tockwell-.._.._x_y.lock"))));
}

} // namespace
