// Where the controls of the program's windows lie, for the end-to-end cases
// that must click one or look at it on the screen: the real windows, built
// from the program's library on fakes, without a display
// (QT_QPA_PLATFORM=offscreen), so that the places come from the code that
// lays them out rather than from numbers copied into a script.
//
//   widget_positions settings|dialog
//
// Prints "window WIDTH HEIGHT", the size of the window's client area, then
// "NAME X Y WIDTH HEIGHT" for each named control, relative to the top-left
// corner of that area. Status 2 for a usage error, 1 when the window did not
// open.
#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/EntryGuard.h"
#include "statusmenu/MenuEntries.h"
#include "support/Fakes.h"
#include "windows/LineBreakLabel.h"
#include "windows/WindowAlarmClock.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Named = std::vector<std::pair<const char*, const QWidget*>>;

// A control by its member's name: renaming the member breaks this build, not a script.
#define TW_CONTROL(window, member) Named::value_type(#member, (window).member)

void print(const QWidget& window, const Named& controls) {
    std::printf("window %d %d\n", window.width(), window.height());
    for (const auto& [name, control] : controls) {
        const QPoint at = control->mapTo(&window, QPoint(0, 0));
        std::printf("%s %d %d %d %d\n", name, at.x(), at.y(), control->width(), control->height());
    }
}

Named settingsControls(const WindowAlarmClock& w) {
    return {TW_CONTROL(w, content),      TW_CONTROL(w, LabelCopyright), TW_CONTROL(w, LabelHeader),
            TW_CONTROL(w, Line1),        TW_CONTROL(w, GroupBox1),      TW_CONTROL(w, LabelAlMin),
            TW_CONTROL(w, Label4),       TW_CONTROL(w, PopupMinute),    TW_CONTROL(w, PopupHour),
            TW_CONTROL(w, Label1),       TW_CONTROL(w, PopupSound),     TW_CONTROL(w, Label2),
            TW_CONTROL(w, Label5),       TW_CONTROL(w, LabelSnMin),     TW_CONTROL(w, PopupSnooze),
            TW_CONTROL(w, LabelVersion), TW_CONTROL(w, PushSaveStart),  TW_CONTROL(w, PushCancel)};
}

Named dialogControls(const WindowDialog& d) {
    return {TW_CONTROL(d, CanvasIcon), TW_CONTROL(d, PushStop), TW_CONTROL(d, Label1), TW_CONTROL(d, PushSnooze),
            TW_CONTROL(d, LabelNoSound)};
}

} // namespace

int main(int argc, char** argv) {
    const bool settings = argc == 2 && std::strcmp(argv[1], "settings") == 0;
    const bool dialog = argc == 2 && std::strcmp(argv[1], "dialog") == 0;
    if (!settings && !dialog) {
        std::fprintf(stderr, "usage: widget_positions settings|dialog\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    FakePlatform platform(QDateTime(QDate(2024, 3, 5), QTime(7, 9)));
    int status = 1;
    {
        App app(platform.bundle());
        // Started as the program starts, then the window opened as the user opens it.
        runEntry("Application.Open%void()", [&app] { app.Event_Open(); });
        if (settings) {
            runEntry("widget_positions%void()", [&app] { app.App4MenuHandle(menucommand::changeTime); });
            if (const WindowAlarmClock* window = WindowAlarmClock::ifOpen()) {
                print(*window, settingsControls(*window));
                status = 0;
            }
        } else {
            // A ring with a snooze length and without sound: every control shows.
            runEntry("widget_positions%void()", [&app, &status] {
                WindowDialog& ringing = WindowDialog::showRing(app, 5);
                ringing.setOutputState(platform::OutputState::NoOutput);
                print(ringing, dialogControls(ringing));
                status = 0;
            });
        }
    }
    // The application closed its windows as it ended; they go once their deletion is delivered.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (platform.process.exitCode || !platform.messageBox.shown.empty()) {
        std::fprintf(stderr, "widget_positions: the program reported an error\n");
        status = 1;
    }
    return status;
}
