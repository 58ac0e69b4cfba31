/*
 * Builds every Qt-backed platform service as one owned block and publishes a raw pointer to each
 * in handles. The rest of the program reaches the services through those interfaces. The pointers
 * stay valid only as long as this QtPlatform lives.
 */
#include "platform/qt/QtPlatform.h"

#include "platform/OsSpecific.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtMissedNotice.h"
#include "platform/qt/QtProcess.h"
#include "platform/qt/QtRingNotice.h"
#include "platform/qt/QtSleepWatch.h"
#include "platform/qt/QtStatusItem.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundOutput.h"

namespace platform {

struct QtPlatform::Parts {
    QtClock clock;
    QtTimerFactory timers;
    QtMessageBox messageBox;
    QtClipboard clipboard;
    QtUrlOpener urls;
    QtProcess process;
    QtDesktop desktop;
    QtStatusItemFactory statusItems;
    // Takes the timers and clock, so both must be declared above it: members are constructed in
    // declaration order.
    SoundOutput audio{timers, clock, createAudioDevice()};
    std::unique_ptr<Environment> environment = createEnvironment();
    QtRingNotice ringNotice;
    QtMissedNotice missedNotice;
    QtSleepWatch sleepWatch;
};

QtPlatform::QtPlatform() : parts(std::make_unique<Parts>()) {
    handles.clock = &parts->clock;
    handles.timers = &parts->timers;
    handles.messageBox = &parts->messageBox;
    handles.clipboard = &parts->clipboard;
    handles.urls = &parts->urls;
    handles.process = &parts->process;
    handles.desktop = &parts->desktop;
    handles.statusItems = &parts->statusItems;
    handles.audio = &parts->audio;
    // Held through a unique_ptr, so the handle is the owned object's address from get().
    handles.environment = parts->environment.get();
    handles.ringNotice = &parts->ringNotice;
    handles.missedNotice = &parts->missedNotice;
    handles.sleepWatch = &parts->sleepWatch;
}

// Defined here, where Parts is complete, so the unique_ptr can delete it; members go in reverse
// order, the sound output before the timers and clock it uses.
QtPlatform::~QtPlatform() = default;

} // namespace platform
