#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/EntryGuard.h"
#include "core/RoutineTrace.h"

namespace {

// The notification's buttons act only while the ring they belong to goes on:
// a click that arrives after the ring ended changes nothing.
bool ringing() {
    return WindowDialog::ifOpen() != nullptr;
}

} // namespace

void App::showRingNotice() {
    TW_ROUTINE_OF(App, showRingNotice, "%void()");
    if (plat.ringNotice == nullptr)
        return;
    plat.ringNotice->setHandlers({
        [this] {
            runEntry(entryname::ringNoticeStop, [this] {
                if (ringing())
                    App6TimerStop();
            });
        },
        [this] {
            runEntry(entryname::ringNoticeSnooze, [this] {
                if (ringing())
                    App6TimerSnooze();
            });
        },
        [this](const QString& token) {
            runEntry(entryname::ringNoticeOpen, [this, &token] {
                if (WindowDialog* dialog = WindowDialog::ifOpen()) {
                    // As the ring itself does, now with the desktop's leave for that click.
                    plat.desktop->activateWindow(dialog, token);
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
    TW_ROUTINE_OF(App, withdrawRingNotice, "%void()");
    if (plat.ringNotice != nullptr)
        plat.ringNotice->withdraw();
}
