#include "core/App.h"

#include "alarm/RingSound.h"
#include "alarm/Timer1.h"
#include "alarm/WindowDialog.h"
#include "core/Errors.h"
#include "statusmenu/MenuRow.h"
#include "statusmenu/PictureCache.h"
#include "windows/WindowAbout.h"
#include "windows/WindowAlarmClock.h"

#include <QAction>
#include <QMenu>

#include <stdexcept>

namespace {
App* current = nullptr;
}

App::App(const platform::Platform& platform)
    : plat(platform), ringSound(std::make_unique<RingSound>(platform)),
      pictureCache(std::make_unique<PictureCache>(platform.environment)) {
    // Windows, timers and error reports reach the one application object; a
    // second one would take their calls away from the first, and its end would
    // leave them none.
    if (current != nullptr)
        throw std::logic_error("a second application object while one exists");
    current = this;
}

App::~App() {
    // Timers, windows and the ring's notification call back into the
    // application; none may outlive it.
    timeralarm.reset();
    timerext.reset();
    WindowDialog::closeDialog();
    if (WindowAlarmClock* settings = WindowAlarmClock::ifOpen())
        settings->close();
    if (WindowAbout* about = WindowAbout::ifOpen())
        about->close();
    if (plat.ringNotice != nullptr)
        plat.ringNotice->setHandlers({});
    if (plat.sleepWatch != nullptr)
        plat.sleepWatch->setWoken({});
    current = nullptr;
}

App& theApp() {
    if (current == nullptr)
        throw NilObjectError(QStringLiteral("no application object"));
    return *current;
}

bool hasApp() {
    return current != nullptr;
}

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

void App::setMenuTitle(int index, const QString& title) {
    if (!sm)
        throw NilObjectError(QStringLiteral("the status menu does not exist"));
    const QList<QAction*> entries = sm->actions();
    if (index < 0 || index >= entries.size())
        throw OutOfBoundsError(QStringLiteral("no status-menu entry at index %1").arg(index));
    entries.at(index)->setText(title);
    // Every change of the alarm's state rewrites the status line.
    if (index == menuentry::statusLine)
        toolTipUpdate();
}

void App::setStatusImage(const platform::StatusImagePtr& image) {
    if (!si)
        throw NilObjectError(QStringLiteral("the status item does not exist"));
    si->setImage(image);
}
