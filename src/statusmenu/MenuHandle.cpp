#include "alarm/Timer1.h"
#include "core/App.h"
#include "core/RoutineTrace.h"
#include "windows/WindowAbout.h"
#include "windows/WindowAlarmClock.h"

void App::App4MenuHandle(qint64 id) {
    TW_ROUTINE("App.App4MenuHandle%void(Int64)");
    if (id == 0) {
        WindowAlarmClock& window = WindowAlarmClock::instance();
        plat.desktop->activateWindow(&window);
    } else if (id == 1) {
        // The status line does nothing.
    } else if (id == 2) {
        // Decided by the alarm timer alone, never by the entry's title.
        if (!timeralarm || !timeralarm->enabled()) {
            if (!timeralarm)
                timeralarm = std::make_unique<Timer1>(*this);
            enableAlarmTimer(*timeralarm);
            setStatusImage(wg);
            setMenuTitle(1, QStringLiteral(" Set for time ") + timeText());
            setMenuTitle(2, QStringLiteral("• Stop alarm clock"));
        } else {
            timeralarm->stop();
            setStatusImage(wb);
            setMenuTitle(1, QStringLiteral("Set at time ") + timeText());
            setMenuTitle(2, QStringLiteral("Start alarm clock!"));
        }
    } else if (id == 4) {
        WindowAbout& window = WindowAbout::instance();
        plat.desktop->activateWindow(&window);
    } else if (id == 9) {
        plat.process->quit();
    }
}
