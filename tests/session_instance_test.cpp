// One instance per session without a session bus: the lock file and pipe
// in the runtime folder; a holder of the claim that does not answer; and the
// names on the bus by which any start, of this version or another, finds the
// running one. (A hand-over through the bus is tried on the real program.)
#include "platform/dbus/SessionInstance.h"
#include "support/PrivateBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

using platform::SessionInstance;

class SessionInstanceTest : public ::testing::Test {
protected:
    // Whether a later start on `display`, with no session bus, hands over to
    // `holder`, and `holder` is asked to show itself.
    bool handsOverTo(SessionInstance& holder, const QString& display) {
        int shown = 0;
        holder.setShowRequested([&shown] { ++shown; });
        SessionInstance later(runtime.path(), display, QDBusConnection(QStringLiteral("tockwell-no-bus")));
        later.setHandOverPatience(2000);
        const bool handedOver = later.claim() == SessionInstance::Claim::HandedOver;
        const bool wasShown = QTest::qWaitFor([&shown] { return shown == 1; }, 2000);
        holder.setShowRequested({});
        return handedOver && wasShown;
    }

    QTemporaryDir runtime;
};

TEST_F(SessionInstanceTest, ASecondStartHandsOverToTheFirst) {
    SessionInstance first(runtime.path(), QStringLiteral(":5"));
    int shown = 0;
    first.setShowRequested([&shown] { ++shown; });
    ASSERT_EQ(first.claim(), SessionInstance::Claim::First);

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
    EXPECT_TRUE(handsOverTo(next, QStringLiteral(":0")));
}

TEST_F(SessionInstanceTest, ADisplayNameCannotLeadOutOfTheRuntimeFolder) {
    SessionInstance odd(runtime.path(), QStringLiteral("../../x y"));
    ASSERT_EQ(odd.claim(), SessionInstance::Claim::First);
    EXPECT_TRUE(QFile::exists(runtime.filePath(QStringLiteral("tockwell-.._.._x_y.lock"))));
}

// The warnings a claim prints, for the test to read.
class Warnings {
public:
    Warnings() {
        kept().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                kept() << text;
        });
    }
    ~Warnings() { qInstallMessageHandler(previous); }
    static QStringList& kept() {
        static QStringList lines;
        return lines;
    }

private:
    QtMessageHandler previous;
};

TEST_F(SessionInstanceTest, ALockHolderThatNeverAnswersLetsTheStartRunAndSaySo) {
    // Holds the lock but never listens: what a frozen start, or one whose
    // pipe could not be made, leaves.
    QLockFile held(runtime.filePath(QStringLiteral("tockwell-_7.lock")));
    ASSERT_TRUE(held.tryLock(0));
    SessionInstance next(runtime.path(), QStringLiteral(":7"));
    next.setHandOverPatience(300);
    Warnings warnings;
    EXPECT_EQ(next.claim(), SessionInstance::Claim::First);
    ASSERT_EQ(Warnings::kept().size(), 1);
    EXPECT_TRUE(Warnings::kept()[0].contains(QStringLiteral("does not answer; starting all the same")))
        << Warnings::kept()[0].toStdString();
}

// The bus name held by another program: one that answers the call with an
// error (it has no such object), and one that never answers, as a frozen
// instance does. Either way this start runs and says so in one line.
TEST_F(SessionInstanceTest, AHolderOfTheBusNameThatDoesNotAnswerLetsTheStartRun) {
    PrivateBus bus;
    if (!bus.running())
        GTEST_SKIP() << "no dbus-daemon";
    for (const bool answersWithError : {true, false}) {
        SCOPED_TRACE(answersWithError ? "an error for an answer" : "no answer");
        QDBusConnection squatter = bus.connection();
        // An object whose thread never runs its events: calls to it stay unanswered.
        QThread frozen;
        auto mute = std::make_unique<SessionInstance>(runtime.path(), QStringLiteral("unused"), squatter);
        mute->moveToThread(&frozen);
        if (!answersWithError) {
            ASSERT_TRUE(squatter.registerObject(QString::fromLatin1(SessionInstance::objectPath), mute.get(),
                                                QDBusConnection::ExportScriptableSlots));
        }
        ASSERT_TRUE(squatter.registerService(QString::fromLatin1(SessionInstance::busName)));

        SessionInstance next(runtime.path(), answersWithError ? QStringLiteral(":8") : QStringLiteral(":9"),
                             bus.connection());
        next.setHandOverPatience(500);
        Warnings warnings;
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(next.claim(), SessionInstance::Claim::First);
        EXPECT_LT(took.elapsed(), 3000);
        ASSERT_EQ(Warnings::kept().size(), 1);
        EXPECT_TRUE(Warnings::kept()[0].startsWith(
            QStringLiteral("Tockwell: org.tockwell.Tockwell is held by a program that does not answer (")))
            << Warnings::kept()[0].toStdString();
        // Later starts still find this one, through the lock file.
        EXPECT_TRUE(handsOverTo(next, answersWithError ? QStringLiteral(":8") : QStringLiteral(":9")));
        squatter.unregisterObject(QString::fromLatin1(SessionInstance::objectPath));
        squatter.unregisterService(QString::fromLatin1(SessionInstance::busName));
    }
}

// Starts of other versions call the running one by these names: they must
// not change with the code.
TEST_F(SessionInstanceTest, TheRunningInstanceAnswersByTheApplicationIdOnTheBus) {
    PrivateBus bus;
    if (!bus.running())
        GTEST_SKIP() << "no dbus-daemon";
    auto first = std::make_unique<SessionInstance>(runtime.path(), QStringLiteral(":10"), bus.connection());
    std::atomic<int> shown{0};
    first->setShowRequested([&shown] { ++shown; });
    ASSERT_EQ(first->claim(), SessionInstance::Claim::First);
    // Answers from a thread of its own, as from another process.
    QThread running;
    first->moveToThread(&running);
    running.start();

    QDBusConnection later = bus.connection();
    const QDBusMessage answer =
        later.call(QDBusMessage::createMethodCall(QStringLiteral("org.tockwell.Tockwell"),
                                                  QStringLiteral("/org/tockwell/Tockwell"),
                                                  QStringLiteral("org.tockwell.Tockwell"), QStringLiteral("Show")),
                   QDBus::Block, 5000);
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_EQ(shown.load(), 1);

    QMetaObject::invokeMethod(first.release(), &QObject::deleteLater);
    running.quit();
    running.wait();
}

} // namespace
