#pragma once

#include "platform/Audio.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/MissedNotice.h"
#include "platform/RingNotice.h"
#include "platform/SleepBlock.h"
#include "platform/SleepWatch.h"
#include "platform/StatusItem.h"
#include "platform/Timer.h"
#include "platform/WakeAlarm.h"

namespace platform {

// Everything the program takes from the operating system, in one bundle that
// the application object is given at construction. The real program fills it
// with the Qt implementations, tests with fakes. The bundle does not own them.
struct Platform {
    Clock* clock = nullptr;
    TimerFactory* timers = nullptr;
    MessageBox* messageBox = nullptr;
    Clipboard* clipboard = nullptr;
    UrlOpener* urls = nullptr;
    ProcessControl* process = nullptr;
    Desktop* desktop = nullptr;
    StatusItemFactory* statusItems = nullptr;
    AudioOutput* audio = nullptr;
    Environment* environment = nullptr;
    Files* files = nullptr;
    RingNotice* ringNotice = nullptr;
    MissedNotice* missedNotice = nullptr;
    SleepWatch* sleepWatch = nullptr;
    WakeAlarm* wakeAlarm = nullptr;
    SleepBlock* sleepBlock = nullptr;
};

} // namespace platform
