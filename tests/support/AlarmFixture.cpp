/*
 * Helpers that drive an application started from stored preferences through simulated time and the
 * user's own actions, then read back what the user would see and hear. startWith must run first:
 * it moves the clock, writes the preferences and starts the app. After that, runUntil, the entry
 * picks, the dialog buttons and the alarm window's save can be mixed in any order. seen gathers
 * the icon, the two entry titles and the timer, sound and dialog states into one value that tests
 * compare whole.
 */
#include "support/AlarmFixture.h"

#include "alarm/Timer1.h"
#include "statusmenu/MenuRow.h"
#include "windows/WindowAlarmClock.h"

#include <QComboBox>

#include <QPushButton>
#include <QTest>

#include <ostream>

// Lets Google Test print a QString in failure messages as quoted text.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

void AlarmFixture::startWith(QTime clock, QTime alarm, int snooze, const QString& sound) {
    // The day after startTime(), so the new moment always lies ahead of the simulated clock,
    // whatever `clock` is.
    time.advanceTo(QDateTime(startTime().date().addDays(1), clock));
    writePrefs({"Tockwell Prefs", "Visits: 3", QStringLiteral("Time: %1").arg(alarm.toString(QStringLiteral("HH:mm"))),
                QStringLiteral("Sound: ") + sound, QStringLiteral("Snooze: %1").arg(snooze), "/*"});
    start();
    // The preferences store only hours and minutes, so the alarm's seconds are put into pSecond
    // directly once the app has started.
    app->pSecond = alarm.second();
}

void AlarmFixture::runUntil(QTime when) {
    QDateTime target(time.now().date(), when);
    // A time not strictly later than now rolls to tomorrow: at 07:09 now, runUntil(07:09) advances
    // a full day.
    if (target <= time.now())
        target = target.addDays(1);
    time.advanceTo(target);
}

QString AlarmFixture::iconName() const {
    const auto shown = statusItem().image();
    const std::pair<platform::StatusImagePtr, const char*> names[] = {
        {app->wb, "wb"}, {app->wg, "wg"}, {app->wo, "wo"}, {app->wr, "wr"}, {app->wx, "wx"}};
    for (const auto& [image, name] : names) {
        // The fields are rebuilt every tick; compare the kind shown.
        if (shown && image && shown->kind == image->kind)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("other");
}

AlarmFixture::Seen AlarmFixture::seen() const {
    Seen s;
    s.icon = iconName();
    s.entry1 = entryTitle(1);
    s.entry2 = entryTitle(2);
    // Each timer is null-checked, and a timer that does not exist reads as off.
    s.alarmTimerOn = app->timeralarm && app->timeralarm->enabled();
    s.sounding = audio.isPlaying();
    s.dialogOpen = dialog() != nullptr;
    s.timeOutRunning = app->timerext && app->timerext->enabled();
    return s;
}

void AlarmFixture::pressStop() {
    ASSERT_NE(dialog(), nullptr);
    QTest::mouseClick(dialog()->PushStop, Qt::LeftButton);
}

void AlarmFixture::pressSnooze() {
    ASSERT_NE(dialog(), nullptr);
    QTest::mouseClick(dialog()->PushSnooze, Qt::LeftButton);
}

void AlarmFixture::saveAndStart(const QString& hour, const QString& minute, const QString& sound,
                                const QString& snooze) {
    app->SMchange->trigger();
    // The window must have opened from the entry and must close on Save && Start, which the
    // assertion after the click checks.
    WindowAlarmClock* window = WindowAlarmClock::ifOpen();
    ASSERT_NE(window, nullptr);
    for (const auto& [popup, row] : {std::pair{window->PopupHour, hour}, std::pair{window->PopupMinute, minute},
                                     std::pair{window->PopupSound, sound}, std::pair{window->PopupSnooze, snooze}}) {
        // Picks by visible text, so a row missing from a popup stops the test with that text
        // printed.
        const int index = popup->findText(row);
        ASSERT_GE(index, 0) << row.toStdString();
        popup->setCurrentIndex(index);
    }
    QTest::mouseClick(window->PushSaveStart, Qt::LeftButton);
    ASSERT_EQ(WindowAlarmClock::ifOpen(), nullptr);
}
