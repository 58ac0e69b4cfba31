#pragma once

#include "support/AppFixture.h"

#include "alarm/WindowDialog.h"
#include "statusmenu/MenuRow.h"

// An application started with a stored alarm time, and the means to observe
// the alarm's state the way the user does.
class AlarmFixture : public AppFixture {
public:
    // Starts at `clock` today with the alarm time and snooze length stored in the preferences.
    void startWith(QTime clock, QTime alarm, int snooze = 5, const QString& sound = QStringLiteral("Rooster"));

    // Moves the clock to `when` today (or tomorrow, when `when` has passed), firing the due ticks.
    void runUntil(QTime when);

    // What the user sees and hears.
    struct Seen {
        QString icon; // "wb", "wg", "wo", "wr", "wx" or "other"
        QString entry1;
        QString entry2;
        bool alarmTimerOn = false;
        bool sounding = false;
        bool dialogOpen = false;
        bool timeOutRunning = false;
        bool operator==(const Seen&) const = default;
    };
    Seen seen() const;
    QString iconName() const;

    void pickEntry2() { app->SMactive->trigger(); }
    // "Change alarm time...", the picks, then "Save && Start", as the user does it.
    void saveAndStart(const QString& hour, const QString& minute, const QString& sound, const QString& snooze);
    void pressStop();
    void pressSnooze();
    WindowDialog* dialog() const { return WindowDialog::ifOpen(); }
};

void PrintTo(const QString& text, std::ostream* os);

// A fresh application per row of a table of cases, inside one test.
class AlarmScene : public AlarmFixture {
public:
    void TestBody() override {}
};
