#pragma once

#include "alarm/ClockReading.h"
#include "core/OpenWindows.h"
#include "platform/Platform.h"
#include "statusmenu/MenuEntries.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QRect;
class QWidget;
class MenuRow;
class Timer1;
class RingSound;
class PictureCache;
struct AlarmPicks;
struct ErrorInfo;
class UnhandledErrorReport;

// The application object: the one owner of all program state (the record
// below) and of all program logic. Each operation is defined in the folder of
// its subsystem; this declaration is the table of contents.
//
// Unlike a desktop framework's application class it is not the Qt
// application itself: tests build a fresh App on fakes for every case, and Qt
// allows only one QApplication per process.
class App {
public:
    // core/Lifecycle.cpp: the one application object, and its end, which
    // closes what would call it afterwards
    explicit App(const platform::Platform& platform);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- The record, in its declared order. Nothing has a default value:
    // integers are 0, texts empty, flags false and objects absent until start-up.
    std::unique_ptr<QMenu> sm;                // the status item's drop-down menu
    std::unique_ptr<platform::StatusItem> si; // the icon in the status bar
    std::unique_ptr<QAction> ss;              // the separator of the status menu
    std::unique_ptr<MenuRow> SMchange;        // entry 0, "Change alarm time..."
    std::unique_ptr<MenuRow> SMactive;        // entry 2, the start/stop entry
    QString tb;                               // tab
    QString cr;                               // carriage return
    QString lf;                               // line feed
    QString esc;                              // the character of code 28
    QString lv;                               // the version wording
    QString itsite;                           // the maker's web site
    QString emailaddr;                        // the feedback link
    QString prefsname;                        // the preferences file's name
    QString prefsfile;                        // path of the preferences file; empty when there is none
    QString pVersion;                         // version text last read from the preferences
    qint64 pVisits = 0;                       // start count
    qint64 pHour = 0;                         // alarm hour, 0 to 23
    qint64 pMinute = 0;                       // alarm minute, 0 to 59
    QString pSound;                           // alarm sound name
    QString pLast;                            // time stamp last read from the preferences
    qint64 wal = 0;                           // settings window left
    qint64 wah = 0;                           // settings window height
    qint64 waw = 0;                           // settings window width
    qint64 wat = 0;                           // settings window top
    QString zeros;                            // ten "0", for zero padding
    QString spaces;                           // sixteen blanks
    std::unique_ptr<MenuRow> SMset;           // entry 1, the status line
    std::unique_ptr<Timer1> timeralarm;       // the alarm timer
    std::unique_ptr<MenuRow> SMheader;        // entry 4, the About entry
    bool wAlarmClock = false;                 // the settings window is open and placed
    qint64 pSnooze = 0;                       // snooze length in minutes; 0 is no snooze
    qint64 pSecond = 0;                       // alarm second; never stored
    platform::StatusImagePtr wb;              // idle icon
    platform::StatusImagePtr wo;              // alarm near, or ring unanswered
    platform::StatusImagePtr wr;              // alarm moment
    platform::StatusImagePtr wg;              // armed
    platform::StatusImagePtr wx;              // ringing
    bool fAdmin = false;                      // administrator flag
    QString osName;                           // operating system name and version
    QString osUser;                           // name of the user's home folder
    std::unique_ptr<Timer1> timerext;         // the ring time-out timer

    // ---- Operations: the file that holds each, and what it does.

    // Start-up and shutdown
    void Event_Open();      // core/Lifecycle.cpp: the platform's open event, runs App0Init
    void App0Init();        // core/Lifecycle.cpp: definitions, preferences, icons, menu, in that order
    void App1Definitions(); // core/Definitions.cpp: fixed texts and addresses, the user, the prefs path
    QString getOSversion(); // core/Definitions.cpp: the system's name and version
    void Event_Close();     // core/Lifecycle.cpp: the quit request, runs App9Quit once
    void App9Quit();        // core/Lifecycle.cpp: withdraws the ring's notice, writes prefs, removes the icon

    // Messages and unexpected errors
    void errorMsg(const QString& text); // core/ErrorReport.cpp: a message box; a text ending in "!" ends the program
    bool Event_UnhandledException(const ErrorInfo& error); // core/ErrorReport.cpp: the fatal report of an error
    QString convertEncodeUTF8(const QString& text);        // core/ErrorReport.cpp: a text as shown, unchanged

    // Preferences
    void PrefsRead();  // prefs/PrefsRead.cpp: reads the file, or deletes an incomplete one
    void PrefsWrite(); // prefs/PrefsWrite.cpp: writes the whole file anew

    // Status item and menu
    void App1Darkmode();            // statusmenu/StatusIcons.cpp: builds the five status icons
    void Event_AppearanceChanged(); // statusmenu/StatusIcons.cpp: rebuilds the icons, keeps the one shown
    void App2MenuCreate();          // statusmenu/MenuCreate.cpp: makes the status item and its menu
    void App4MenuHandle(qint64 id); // statusmenu/MenuHandle.cpp: runs the command of a picked entry

    // The alarm
    void App5TimerElapsed();   // alarm/TimerElapsed.cpp: the tick; sets the icon, or rings
    void App6TimerStop();      // alarm/TimerEnd.cpp: Stop ends the ring
    void App6TimerSnooze();    // alarm/TimerEnd.cpp: Snooze ends the ring and arms now plus the snooze length
    void App7TimerExtension(); // alarm/TimerEnd.cpp: the time-out ends an unanswered ring
    void prepareRing(const ClockReading& now); // alarm/RingPrepare.cpp: readies the sound for a coming ring
    void showRingNotice();                     // alarm/RingNotification.cpp: the ring's desktop notification
    void withdrawRingNotice();                 // alarm/RingNotification.cpp: takes the notification away
    void connectRingNotice(); // alarm/DesktopEvents.cpp: the notification's buttons act on the ring going on
    // alarm/MissedAlarm.cpp: whether the alarm time went by, too long ago to
    // ring, while the program could not run between the two readings; if so,
    // switches the alarm off and tells the user
    bool checkMissedAlarm(const ClockReading& previous, const ClockReading& now);
    void alarmMissed();    // alarm/MissedAlarm.cpp: the alarm off, the status line and the notice
    void wokenFromSleep(); // alarm/DesktopEvents.cpp: the computer woke up: checks the alarm at once
    // alarm/WakeAhead.cpp: the computer's wake from suspend set a minute before
    // the alarm while the alarm timer runs, cleared otherwise
    void wakeUpdate();
    qint64 nextAlarmMs() const; // alarm/WakeAhead.cpp: the next moment the alarm time comes, after now

    // The windows
    void App3WindowFill();                           // windows/WindowFill.cpp: fills the settings window
    void App4WindowHandle(const AlarmPicks& picks);  // windows/WindowApply.cpp: Save & Start; stores, arms, writes
    void openSettingsWindow();                       // windows/WindowOpenClose.cpp: opens it, or brings it forward
    void openAboutWindow();                          // windows/WindowOpenClose.cpp: opens it, or brings it forward
    void settingsWindowOpened(const QRect& content); // windows/WindowOpenClose.cpp: keeps its place, fills it
    void settingsWindowMoved(const QRect& content);  // windows/WindowOpenClose.cpp: keeps its place while open
    void settingsWindowClosed();                     // windows/WindowOpenClose.cpp: its entry enabled again
    void aboutWindowOpened();                        // windows/WindowOpenClose.cpp: its entry disabled while open
    void aboutWindowClosed();                        // windows/WindowOpenClose.cpp: its entry enabled again
    // windows/WindowPosition.cpp: where a settings window of this size opens, wholly on one screen
    QPoint settingsWindowPlace(const QSize& content) const;
    // windows/WindowPosition.cpp: the settings window's stored place, pulled back onto the main screen
    QString getWindowCorners(const QString& prefix, qint64 top, qint64 left, qint64 height, qint64 width);

    // ---- Helpers shared by several subsystems (core/App.cpp unless named).

    // The alarm time as HH:MM:SS.
    QString timeText() const;
    // A number in two or four characters: the tail of `zeros` followed by its decimal text.
    QString twoDigits(qint64 n) const;
    QString fourDigits(qint64 n) const;
    // Sets the title of a status-menu entry reached by its index in `sm`
    // (menuentry::...). statusmenu/MenuTitle.cpp
    void setMenuTitle(int index, const QString& title);
    // The alarm time as HH:MM, with the seconds only where they are not 0.
    QString shortTimeText() const;
    // Gives the status item's tool tip, below its title, the alarm's state in
    // words (off, set, ringing), so that it is not told by colour alone.
    // statusmenu/StatusToolTip.cpp
    void toolTipUpdate();
    // Sets the image of the status item, when there is one. statusmenu/StatusIcons.cpp
    void setStatusImage(const platform::StatusImagePtr& image);
    // Enables an alarm timer (1000 ms, repeating) and notes the moment from
    // which its ticks look for the alarm time. alarm/AlarmTimer.cpp
    void enableAlarmTimer(Timer1& timer);
    // Arms the alarm timer: the stopped one again, or one made for it when
    // there is none (armAlarmTimer); a new one in place of the old
    // (armNewAlarmTimer). alarm/AlarmTimer.cpp
    void armAlarmTimer();
    void armNewAlarmTimer();
    // Stops the alarm timer, when there is one. alarm/AlarmTimer.cpp
    void stopAlarmTimer();
    // Whether the alarm timer runs.
    bool alarmTimerOn() const;
    // The alarm sounds' names, in the order the settings window offers them.
    QStringList soundNames() const;
    // The icon of an armed alarm at `now`: `wo` in the minute before the alarm
    // time, `wg` before that. statusmenu/StatusIcons.cpp
    platform::StatusImagePtr armedIcon(const ClockReading& now) const;

    const platform::Platform& platform() const { return plat; }
    RingSound& sounds() { return *ringSound; }
    PictureCache& pictures() { return *pictureCache; }
    // The windows open on the application; its end closes them.
    OpenWindows& windows() { return openWindows; }

    // Beyond the record: the clock reading up to which the alarm check has
    // looked for the alarm time (the last tick's). A tick rings when the alarm
    // time fell after this moment, so a late or missed tick still rings.
    ClockReading alarmCheckedUpTo;
    // The time since boot at that reading: beside the wall clock it tells a
    // suspended or stopped program from a clock set forward by hand.
    qint64 alarmCheckedSinceBootMs = 0;
    // The ringing dialog while a ring goes on, null otherwise: it puts itself
    // here as it opens and takes itself away as it closes
    // (alarm/WindowDialog.cpp). The rest of the program asks only whether a
    // ring goes on, and ends it by closing the window.
    QPointer<QWidget> ringWindow;
    // The alarm time at which the ring going on began, as the tool tip tells it.
    QString ringingSince;
    bool ringing() const { return !ringWindow.isNull(); }

private:
    void settingsWindowPlaced(const QRect& content);

    platform::Platform plat;
    std::unique_ptr<RingSound> ringSound;
    std::unique_ptr<PictureCache> pictureCache;
    OpenWindows openWindows;
    std::unique_ptr<UnhandledErrorReport> errorReport;
    bool opened = false;
    bool closed = false;
};

// The global accessor of the one application object, core/Lifecycle.cpp. (The
// class keeps the name App; C++ cannot give the accessor the same name.)
App& theApp();
