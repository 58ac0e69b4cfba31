#include "alarm/RingSound.h"
#include "alarm/Timer1.h"
#include "core/App.h"
#include "core/EntryGuard.h"
#include "core/Errors.h"
#include "statusmenu/MenuRow.h"
#include "statusmenu/PictureCache.h"

#include <QMenu>

#include <stdexcept>

namespace {
App* current = nullptr;
}

App::App(const platform::Platform& platform)
    : plat(platform), ringSound(std::make_unique<RingSound>(platform)),
      pictureCache(std::make_unique<PictureCache>(platform.environment)) {
    // Windows and timers reach the one application object; a second one
    // would take their calls away from the first, and its end would leave them none.
    if (current != nullptr)
        throw std::logic_error("a second application object while one exists");
    // From here on an unhandled error gets the application's own report.
    errorReport = std::make_unique<UnhandledErrorReport>(
        [this](const ErrorInfo& error) { Event_UnhandledException(error); }, plat.clipboard, plat.process);
    current = this;
}

App::~App() {
    // Timers, windows and the ring's notification call back into the
    // application; none may outlive it.
    timeralarm.reset();
    timerext.reset();
    openWindows.closeAll();
    if (plat.ringNotice != nullptr)
        plat.ringNotice->setHandlers({});
    if (plat.sleepWatch != nullptr)
        plat.sleepWatch->setWoken({});
    errorReport.reset();
    current = nullptr;
}

App& theApp() {
    if (current == nullptr)
        throw NilObjectError(QStringLiteral("no application object"));
    return *current;
}

void App::Event_Open() {
    TW_ROUTINE_OF(App, Event_Open, "%void()");
    opened = true;
    App0Init();
    // Only now: the appearance handler puts an image on the status item.
    plat.desktop->setAppearanceChanged(
        [this] { runEntry(entryname::applicationAppearanceChanged, [this] { Event_AppearanceChanged(); }); });
    if (plat.sleepWatch != nullptr)
        plat.sleepWatch->setWoken([this] { runEntry(entryname::applicationWoken, [this] { wokenFromSleep(); }); });
    connectRingNotice();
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
    // Neither the sleep block nor a wake is left behind by the program.
    if (plat.sleepBlock != nullptr)
        plat.sleepBlock->release();
    if (plat.wakeAlarm != nullptr)
        plat.wakeAlarm->clear();
    PrefsWrite();
    if (si) {
        si->close();
        // Lets the status bar take the icon away before the process ends.
        plat.process->pause(0.2);
        si.reset();
    }
}
