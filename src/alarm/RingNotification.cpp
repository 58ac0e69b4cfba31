#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/EntryGuard.h"
#include "core/RoutineTrace.h"

namespace {

// The notification's buttons act only while the ring they belong to goes on:
// a click that arrives after the ring ended changes nothing.
bool ringing() {
    return hasApp() && WindowDialog::ifOpen() != nullptr;
}

} // namespace

void App::showRingNotice() {
    TW_ROUTINE("App.showRingNotice%void()");
    if (plat.ringNotice == nullptr)
        return;
    plat.ringNotice->setHandlers({
        [] {
            runEntry("RingNotice.Stop_Action%void()", [] {
                if (ringing())
                    theApp().App6TimerStop();
            });
        },
        [] {
            runEntry("RingNotice.Snooze_Action%void()", [] {
                if (ringing())
                    theApp().App6TimerSnooze();
            });
        },
        [](const QString& token) {
            runEntry("RingNotice.Open_Action%void(String)", [&token] {
                if (WindowDialog* dialog = ringing() ? WindowDialog::ifOpen() : nullptr) {
                    // As the ring itself does, now with the desktop's leave for that click.
                    theApp().platform().desktop->bringAppToFront();
                    theApp().platform().desktop->activateWindow(dialog, token);
                }
            });
        },
    });
    // A snoozed alarm keeps its second; a set one has none worth showing.
    const QString time = pSecond == 0 ? twoDigits(pHour) + QLatin1Char(':') + twoDigits(pMinute) : timeText();
    plat.ringNotice->show(QStringLiteral("Alarm ") + time, QStringLiteral("Your alarm clock time has been reached."),
                          pSnooze > 0);
}

void App::withdrawRingNotice() {
    TW_ROUTINE("App.withdrawRingNotice%void()");
    if (plat.ringNotice != nullptr)
        plat.ringNotice->withdraw();
}
