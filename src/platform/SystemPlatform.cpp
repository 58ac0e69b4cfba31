/*
 * Builds one owned instance of each platform implementation inside a heap-held Parts. It then
 * fills the Platform bundle with pointers into it, so the bundle stays valid only while this
 * object lives.
 */
#include "platform/SystemPlatform.h"

#include "platform/OsSpecific.h"
#include "platform/dbus/DBusMissedNotice.h"
#include "platform/dbus/DBusRingNotice.h"
#include "platform/dbus/LogindSleepBlock.h"
#include "platform/dbus/LogindSleepWatch.h"
#include "platform/dbus/TrayStatusItem.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtProcess.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundOutput.h"

namespace platform {

// Members are built in declaration order, so timers exists before audio is built from it, and
// audio is destroyed before timers.
struct SystemPlatform::Parts {
    QtClock clock;
    QtTimerFactory timers;
    QtMessageBox messageBox;
    QtClipboard clipboard;
    QtUrlOpener urls;
    QtProcess process;
    QtDesktop desktop;
    TrayStatusItemFactory statusItems;
    SoundOutput audio{timers, createAudioDevice()};
    // These three come from each OS's factory functions, so they are held by unique_ptr, and the
    // bundle gets their raw pointers.
    std::unique_ptr<Environment> environment = createEnvironment();
    std::unique_ptr<Files> files = createFiles();
    DBusRingNotice ringNotice;
    DBusMissedNotice missedNotice;
    LogindSleepWatch sleepWatch;
    std::unique_ptr<WakeAlarm> wakeAlarm = createWakeAlarm();
    LogindSleepBlock sleepBlock;
};

// Parts is complete before the body runs, so every address taken below is final.
SystemPlatform::SystemPlatform() : parts(std::make_unique<Parts>()) {
    handles.clock = &parts->clock;
    handles.timers = &parts->timers;
    handles.messageBox = &parts->messageBox;
    handles.clipboard = &parts->clipboard;
    handles.urls = &parts->urls;
    handles.process = &parts->process;
    handles.desktop = &parts->desktop;
    handles.statusItems = &parts->statusItems;
    handles.audio = &parts->audio;
    handles.environment = parts->environment.get();
    handles.files = parts->files.get();
    handles.ringNotice = &parts->ringNotice;
    handles.missedNotice = &parts->missedNotice;
    handles.sleepWatch = &parts->sleepWatch;
    handles.wakeAlarm = parts->wakeAlarm.get();
    handles.sleepBlock = &parts->sleepBlock;
}

// This is defined here, where Parts is a complete type, so the unique_ptr can delete it.
SystemPlatform::~SystemPlatform() = default;

} // namespace platform
