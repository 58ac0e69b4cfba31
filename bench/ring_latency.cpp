// Ring latency with the real timer and clock: arms the alarm for a coming
// second, again and again, and measures how long after that wall-clock second
// the call that starts the sound comes. Prints the median and the worst.
//
//   build/bench/ring_latency [rings]   (default 20; about two seconds a ring)
#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/Application.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtTimer.h"
#include "support/Fakes.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Records when the sound is started, by the real clock.
class TimedAudio : public FakeAudio {
public:
    void play(std::shared_ptr<const platform::SoundClip> clip, bool loop) override {
        startedAt.push_back(QDateTime::currentMSecsSinceEpoch());
        FakeAudio::play(std::move(clip), loop);
    }
    void beep() override {
        startedAt.push_back(QDateTime::currentMSecsSinceEpoch());
        FakeAudio::beep();
    }
    // The ringing tick taking over the play prepared for it.
    bool play(platform::PreparedPlay prepared) override {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (!FakeAudio::play(prepared))
            return false;
        startedAt.push_back(now);
        return true;
    }
    std::vector<qint64> startedAt;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const int rings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    // Fakes for everything but the clock and the timers.
    FakePlatform fakes(QDateTime::currentDateTime());
    TimedAudio audio;
    platform::QtClock clock;
    platform::QtTimerFactory timers;
    platform::Platform bundle = fakes.bundle();
    bundle.clock = &clock;
    bundle.timers = &timers;
    bundle.audio = &audio;
    App app(bundle);
    app.Event_Open();
    app.pSound = QStringLiteral("Alarm");

    std::vector<qint64> latencies;
    qint64 alarmAt = 0;
    const auto armNext = [&] {
        // The second after next, so the alarm timer ticks at least once before it.
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime alarm =
            QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())).addSecs(2);
        app.pHour = alarm.time().hour();
        app.pMinute = alarm.time().minute();
        app.pSecond = alarm.time().second();
        alarmAt = alarm.toMSecsSinceEpoch();
        app.App4MenuHandle(2);
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (audio.startedAt.size() <= latencies.size())
            return;
        latencies.push_back(audio.startedAt.back() - alarmAt);
        app.App6TimerStop();
        if (int(latencies.size()) >= rings)
            QCoreApplication::quit();
        else
            armNext();
    });
    poll.start(50);
    armNext();
    application.exec();

    std::sort(latencies.begin(), latencies.end());
    std::printf("rings: %zu\n", latencies.size());
    std::printf("median latency: %lld ms\n", static_cast<long long>(latencies[latencies.size() / 2]));
    std::printf("worst latency: %lld ms\n", static_cast<long long>(latencies.back()));
    std::printf("best latency: %lld ms\n", static_cast<long long>(latencies.front()));
    return 0;
}
