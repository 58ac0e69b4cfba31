// Crash consistency of the preferences file: a process writing it is killed
// at random moments, hundreds of times, and every next start reads a complete
// file, the one from before the write or the one after, without the
// "incomplete" message.
#include "e2e/PrefsVersions.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

// Whether a start read what write number n stored.
bool readsWrite(const App& app, qint64 n) {
    // Killed before the first write was noted as done: there is no write -1.
    if (n < 0)
        return false;
    const PrefsVersion& version = prefsVersions[n % 2];
    return app.pVisits == n + 1 && app.wat == version.top && app.wal == version.left && app.pHour == version.hour &&
           app.pMinute == version.minute && app.pSound == QLatin1String(version.sound) && app.pSnooze == version.snooze;
}

class PrefsCrash : public AppFixture {
protected:
    QString fileText() const {
        QFile file(prefsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(unreadable)");
    }

    // Files in the preferences folder besides the preferences file.
    QStringList strayFiles() const {
        QStringList names =
            QDir(environment.preferences).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("Tockwell Prefs"));
        return names;
    }

    // How far the killed writer got (see tests/e2e/prefs_writer.cpp).
    quint64 writerProgress() const {
        QFile file(progressPath);
        quint64 progress = 0;
        if (!file.open(QIODevice::ReadOnly) ||
            file.read(reinterpret_cast<char*>(&progress), sizeof progress) != qint64(sizeof progress))
            ADD_FAILURE() << "the writer left no progress";
        return progress;
    }

    const QString progressPath = home.filePath(QStringLiteral("progress"));
};

TEST_F(PrefsCrash, AWriteKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
#ifndef TOCKWELL_PREFS_WRITER
    GTEST_FAIL() << "built without the writer of tests/e2e";
#else
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    std::mt19937 random(seed);
    // A write takes under a millisecond or so (the file is synced to disk
    // before it replaces the old one): delays of up to three land anywhere in
    // the first few writes.
    std::uniform_int_distribution<int> delayUs(0, 3000);

    constexpr int wantedKills = 300;
    constexpr qint64 timeLimitMs = 28000;
    int kills = 0;
    int midWrite = 0; // kills that came while a write was under way
    int stray = 0;    // kills that left an unfinished new file beside the file
    qint64 held = -1; // the number of the write the file holds; none yet
    QElapsedTimer elapsed;
    elapsed.start();
    while (kills < wantedKills && elapsed.elapsed() < timeLimitMs) {
        const qint64 first = held + 1;
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(TOCKWELL_PREFS_WRITER),
                     {environment.preferences, progressPath, QString::number(first)});
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << "the writer did not start: " << qPrintable(writer.errorString());
        if (held < 0) {
            // The first time, only once the file exists: from its first complete write on it must never be missing.
            while (!QFileInfo::exists(prefsPath()) && writer.state() == QProcess::Running)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped by itself, before it was killed";
        ++kills;

        // The file may hold the last write done or, if one was under way, that one.
        const quint64 progress = writerProgress();
        const qint64 done = first + qint64(progress / 2) - 1;
        const bool underWay = progress % 2 == 1;
        midWrite += underWay ? 1 : 0;
        const QStringList leftOver = strayFiles();
        if (!leftOver.isEmpty()) {
            ++stray;
            for (const QString& name : leftOver)
                QFile::remove(QDir(environment.preferences).filePath(name));
        }

        ASSERT_TRUE(QFileInfo(prefsPath()).isFile()) << "no preferences file after kill " << kills;
        const QString text = fileText();
        replaceApp(bundle());
        app->App1Definitions();
        app->PrefsRead();
        ASSERT_TRUE(messageBox.shown.isEmpty())
            << "kill " << kills << ": " << qPrintable(messageBox.shown.join(QLatin1Char('\n'))) << "\nThe file held:\n"
            << qPrintable(text);
        ASSERT_TRUE(QFileInfo(prefsPath()).isFile()) << "the start deleted the file after kill " << kills;
        ASSERT_TRUE(readsWrite(*app, done) || (underWay && readsWrite(*app, done + 1)))
            << "kill " << kills << " came after write " << done << (underWay ? " with the next under way" : "")
            << "; the file held:\n"
            << qPrintable(text);
        held = app->pVisits - 1;
    }

    std::printf("%d kills in %lld ms, %d of them during a write (%d left an unfinished file beside the old); "
                "%lld writes in all\n",
                kills, static_cast<long long>(elapsed.elapsed()), midWrite, stray, static_cast<long long>(held + 1));
    RecordProperty("kills", kills);
    RecordProperty("kills_during_a_write", midWrite);
    // Enough kills to have hit every stage of a write.
    EXPECT_GE(kills, 100);
    EXPECT_GT(midWrite, 0);
#endif
}

} // namespace
