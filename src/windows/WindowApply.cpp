#include "alarm/Timer1.h"
#include "core/App.h"
#include "core/RoutineTrace.h"
#include "core/TextForms.h"
#include "windows/WindowAlarmClock.h"

#include <QComboBox>

void App::App4WindowHandle() {
    TW_ROUTINE("App.App4WindowHandle%void()");
    // A fresh timer for the new time: the old one, and the time it was armed for, are gone.
    timeralarm.reset();
    timeralarm = std::make_unique<Timer1>(*this);
    enableAlarmTimer(*timeralarm);
    setStatusImage(wg);
    setMenuTitle(2, QStringLiteral("• Stop alarm clock"));

    WindowAlarmClock& window = WindowAlarmClock::instance();
    pHour = integerTextBeginsWith(window.PopupHour->itemText(window.PopupHour->currentIndex()));
    pMinute = integerTextBeginsWith(window.PopupMinute->itemText(window.PopupMinute->currentIndex()));
    pSecond = 0;
    pSound = window.PopupSound->currentText();
    setMenuTitle(1, QStringLiteral("Set at time ") + timeText());
    pSnooze = integerTextBeginsWith(window.PopupSnooze->currentText());

    PrefsWrite();
    window.close();
}
