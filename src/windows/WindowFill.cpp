#include "core/AlarmLimits.h"
#include "core/App.h"
#include "core/RoutineTrace.h"
#include "core/Version.h"
#include "windows/WindowAlarmClock.h"

#include <QComboBox>
#include <QLabel>

namespace {

// The row showing `value` in a pop-up whose row index equals the number it
// shows. A stored value beyond the rows (from a file written by something
// else) shows as the nearest row instead of selecting none.
int rowFor(qint64 value, const QComboBox& popup) {
    return int(qBound(qint64(0), value, qint64(popup.count() - 1)));
}

// "Easy Does It": shown when the stored sound is none of the rows.
constexpr int fallbackSoundRow = 3;

} // namespace

void App::App3WindowFill() {
    TW_ROUTINE_OF(App, App3WindowFill, "%void()");
    WindowAlarmClock& window = WindowAlarmClock::instance(*this);

    window.PopupHour->clear();
    for (qint64 hour = 0; hour <= maxHour; ++hour)
        window.PopupHour->addItem(twoDigits(hour));
    window.PopupHour->setCurrentIndex(rowFor(pHour, *window.PopupHour));

    window.PopupMinute->clear();
    for (qint64 minute = 0; minute <= maxMinute; ++minute)
        window.PopupMinute->addItem(twoDigits(minute));
    window.PopupMinute->setCurrentIndex(rowFor(pMinute, *window.PopupMinute));

    window.LabelAlMin->setText(pMinute == 1 ? QStringLiteral("minute.") : QStringLiteral("minutes."));

    window.PopupSound->clear();
    for (const QString& name : soundNames())
        window.PopupSound->addItem(name);
    window.PopupSound->setCurrentIndex(fallbackSoundRow);
    for (int row = 0; row < window.PopupSound->count(); ++row) {
        if (window.PopupSound->itemText(row).compare(pSound, Qt::CaseInsensitive) == 0) {
            window.PopupSound->setCurrentIndex(row);
            break;
        }
    }

    window.PopupSnooze->clear();
    for (qint64 minutes = 0; minutes <= maxSnoozeMinutes; ++minutes)
        window.PopupSnooze->addItem(QString::number(minutes));
    window.PopupSnooze->setCurrentIndex(rowFor(pSnooze, *window.PopupSnooze));

    window.LabelSnMin->setText(pSnooze == 1 ? QStringLiteral("minute.") : QStringLiteral("minutes."));
    window.LabelVersion->setText(QStringLiteral("Version ") + QString::fromLatin1(version::shortVersion));
    window.LabelCopyright->setText(QString::fromUtf8(version::copyright));
}
