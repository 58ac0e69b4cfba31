#include "alarm/Timer1.h"

#include "core/App.h"
#include "core/EntryGuard.h"

Timer1::Timer1(App& app) : app(app), timer(app.platform().timers->createTimer()) {
    timer->setAction([this] { Event_Action(); });
}

Timer1::~Timer1() = default;

void Timer1::Event_Action() {
    runEntry(TW_NAME(Timer1, Event_Action, "%void()"), [this] {
        // Either timer's tick checks the alarm while the alarm timer runs, so a
        // ring switched on again while ringing outlives its time-out.
        if (app.timeralarm && app.timeralarm->enabled())
            app.App5TimerElapsed();
        else
            app.App7TimerExtension();
    });
}
