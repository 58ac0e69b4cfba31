#include "core/App.h"
#include "core/EntryGuard.h"

void App::Event_Open() {
    TW_ROUTINE_OF(App, Event_Open, "%void()");
    opened = true;
    App0Init();
    // Only now: the appearance handler puts an image on the status item.
    plat.desktop->setAppearanceChanged(
        [this] { runEntry(entryname::applicationAppearanceChanged, [this] { Event_AppearanceChanged(); }); });
    if (plat.sleepWatch != nullptr)
        plat.sleepWatch->setWoken([this] { runEntry(entryname::applicationWoken, [this] { wokenFromSleep(); }); });
}

void App::App0Init() {
    TW_ROUTINE_OF(App, App0Init, "%void()");
    // Each step needs the ones before it: the preferences need the file
    // reference, the menu needs the stored alarm time and the idle icon.
    App1Definitions();
    PrefsRead();
    App1Darkmode();
    App2MenuCreate();
}

void App::Event_Close() {
    TW_ROUTINE_OF(App, Event_Close, "%void()");
    // The quit request, the session's end and a termination signal may all
    // arrive; the shutdown runs once, and only after a start-up.
    if (!opened || closed)
        return;
    closed = true;
    App9Quit();
}

void App::App9Quit() {
    TW_ROUTINE_OF(App, App9Quit, "%void()");
    // A ring ends with the program; its notification must not outlive it.
    withdrawRingNotice();
    PrefsWrite();
    if (si) {
        si->close();
        // Lets the status bar take the icon away before the process ends.
        plat.process->pause(0.2);
        si.reset();
    }
}
