#include "core/App.h"
#include "core/RoutineTrace.h"

void App::showRingNotice() {
    TW_ROUTINE_OF(App, showRingNotice, "%void()");
    if (plat.ringNotice == nullptr)
        return;
    // A snoozed alarm keeps its second; a set one has none worth showing.
    const QString time = pSecond == 0 ? twoDigits(pHour) + QLatin1Char(':') + twoDigits(pMinute) : timeText();
    plat.ringNotice->show(QStringLiteral("Alarm ") + time, QStringLiteral("Your alarm clock time has been reached."),
                          pSnooze > 0);
}

void App::withdrawRingNotice() {
    TW_ROUTINE_OF(App, withdrawRingNotice, "%void()");
    if (plat.ringNotice != nullptr)
        plat.ringNotice->withdraw();
}
