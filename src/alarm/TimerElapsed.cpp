#include "alarm/AlarmCrossing.h"
#include "alarm/SoundCatalogue.h"
#include "alarm/Timer1.h"
#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/RoutineTrace.h"
#include "windows/FitFont.h"
#include "windows/LineBreakLabel.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

void App::enableAlarmTimer(Timer1& timer) {
    timer.setPeriod(1000);
    timer.setRepeating(true);
    timer.setEnabled(true);
    // An alarm time the clock has already passed does not ring now.
    alarmCheckedUpTo = ClockReading::at(plat.clock->nowMs());
}

void App::App5TimerElapsed() {
    TW_ROUTINE("App.App5TimerElapsed%void()");
    // The tick's one conversion to local time; what follows works from this reading.
    const ClockReading now = ClockReading::at(plat.clock->nowMs());
    const bool reached = alarmTimeCrossed(alarmCheckedUpTo, now, pHour, pMinute, pSecond);
    alarmCheckedUpTo = now;

    if (!reached) {
        prepareRing(now);
        App1Darkmode();
        if (sm)
            sm->update();
        // Orange in the last minute, green before it (also after the clock was set back).
        const platform::StatusImagePtr armed = armedIcon(now);
        if (!si->image() || si->image()->picture.cacheKey() != armed->picture.cacheKey())
            setStatusImage(armed);
        si->setEnabled(true);
        return;
    }

    if (timeralarm)
        timeralarm->stop();
    // With the alarm timer stopped, picking the entry switches the alarm on.
    setMenuTitle(2, QStringLiteral("Start alarm clock!"));
    setStatusImage(wr);
    const bool audible = sounds().start(pSound);
    setStatusImage(wx);
    setMenuTitle(1, QStringLiteral("Elapsed at ") + timeText());

    WindowDialog& dialog = WindowDialog::instance();
    // A dialog still open from the ring before says the snooze sentence once,
    // for the present length: twice would not fit its fixed size.
    const QString snoozeSentence = lf + lf + QStringLiteral("Alternatively, you can snooze the alarm for ");
    QString message = dialog.Label1->text();
    if (const qsizetype said = message.indexOf(snoozeSentence); said >= 0)
        message.truncate(said);
    if (pSnooze > 0) {
        const QString unit = pSnooze == 1 ? QStringLiteral("minute...") : QStringLiteral("minutes...");
        dialog.Label1->setText(
            convertEncodeUTF8(message + snoozeSentence + QString::number(pSnooze) + QStringLiteral(" ") + unit));
        // The sentence must not be cut off at the label's fixed size.
        fitFont(dialog.Label1, {dialog.Label1->text()});
        dialog.PushSnooze->setVisible(true);
        dialog.PushSnooze->setEnabled(true);
        dialog.PushStop->move(215, dialog.PushStop->y());
    } else {
        dialog.Label1->setText(message);
        dialog.PushSnooze->setVisible(false);
        dialog.PushSnooze->setEnabled(false);
        dialog.PushStop->move(125, dialog.PushStop->y());
    }
    // The ring is shown even when it cannot be heard; the output keeps trying.
    dialog.LabelNoSound->setVisible(!audible);
    plat.audio->setOutputChanged([](bool open) {
        if (WindowDialog* shown = WindowDialog::ifOpen())
            shown->LabelNoSound->setVisible(!open);
    });

    showRingNotice();
    plat.desktop->bringAppToFront();
    plat.desktop->activateWindow(&dialog);

    timerext.reset();
    timerext = std::make_unique<Timer1>();
    timerext->setPeriod(300000);
    timerext->setRepeating(false);
    timerext->setEnabled(true);
    si->setEnabled(true);
}
