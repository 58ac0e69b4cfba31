#include "core/App.h"

void App::toolTipUpdate() {
    if (!si)
        return;
    // A ring into an alarm switched on again is still a ring first.
    QString state;
    if (ringing())
        state = QStringLiteral("Ringing since ") + ringingSince;
    else if (alarmTimerOn())
        state = QStringLiteral("Set for ") + shortTimeText();
    else
        state = QStringLiteral("Off");
    si->setToolTip(QStringLiteral("Alarm clock"), state);
}
