#include "alarm/Timer1.h"
#include "alarm/WindowDialog.h"
#include "core/App.h"

void App::toolTipUpdate() {
    if (!si)
        return;
    // A ring into an alarm switched on again is still a ring first.
    QString state;
    if (const WindowDialog* ringing = WindowDialog::ifOpen())
        state = QStringLiteral("Ringing since ") + ringing->ringingSince;
    else if (timeralarm && timeralarm->enabled())
        state = QStringLiteral("Set for ") + shortTimeText();
    else
        state = QStringLiteral("Off");
    si->setToolTip(QStringLiteral("Alarm clock"), state);
}
