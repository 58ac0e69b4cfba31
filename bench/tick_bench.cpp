// Cost of one tick of the alarm check, which runs every second for as long as
// the alarm is switched on.
#include "alarm/Timer1.h"
#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/Application.h"
#include "support/Fakes.h"

#include <benchmark/benchmark.h>

namespace {

struct Scene : FakePlatform {
    std::unique_ptr<App> app;

    Scene() : FakePlatform(QDateTime(QDate(2024, 3, 5), QTime(6, 0))), app(std::make_unique<App>(bundle())) {
        app->Event_Open();
        app->pHour = 7;
        app->pMinute = 30;
        app->App4MenuHandle(2);
    }
};

// A tick that does not ring: clock, icon rebuild, menu, status item.
void TickNotRinging(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.time.stepWall(1000);
        scene.app->App5TimerElapsed();
    }
}
BENCHMARK(TickNotRinging);

// The tick that rings: sound, icon, status line, dialog, time-out timer.
void TickRinging(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.time.advanceTo(QDateTime(scene.time.now().date().addDays(1), QTime(7, 29, 59, 500)));
        scene.app->timeralarm->setEnabled(true);
        scene.app->alarmCheckedUpTo = ClockReading::at(scene.time.wallMs());
        scene.time.stepWall(500);
        state.ResumeTiming();
        scene.app->App5TimerElapsed();
        state.PauseTiming();
        scene.app->App6TimerStop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(TickRinging);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
