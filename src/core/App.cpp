#include "core/App.h"

QString App::twoDigits(qint64 n) const {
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
    if (pSecond != 0)
        text += QLatin1Char(':') + twoDigits(pSecond);
    return text;
}
