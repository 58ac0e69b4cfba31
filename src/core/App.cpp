/*
 * Formats the alarm time for display, and reports the alarm timer's state and the catalogue's
 * sound names in catalogue order.
 */
#include "core/App.h"

#include "alarm/RingSound.h"
#include "alarm/Timer1.h"

QString App::twoDigits(qint64 n) const {
    // Keeps only the last two characters, so a value of 123 shows as "23".
    return (zeros + QString::number(n)).right(2);
}

QString App::fourDigits(qint64 n) const {
    return (zeros + QString::number(n)).right(4);
}

QString App::timeText() const {
    return twoDigits(pHour) + QLatin1Char(':') + twoDigits(pMinute) + QLatin1Char(':') + twoDigits(pSecond);
}

QString App::shortTimeText() const {
    QString text = twoDigits(pHour) + QLatin1Char(':') + twoDigits(pMinute);
    // Seconds appear only when nonzero: 10:30:00 shows as "10:30", 10:30:05 as "10:30:05".
    if (pSecond != 0)
        text += QLatin1Char(':') + twoDigits(pSecond);
    return text;
}

bool App::alarmTimerOn() const {
    return timeralarm && timeralarm->enabled();
}

QStringList App::soundNames() const {
    QStringList names;
    for (const SoundCatalogue::Entry& sound : SoundCatalogue::entries)
        names.append(QString::fromUtf8(sound.name));
    return names;
}
