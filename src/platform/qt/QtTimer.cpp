#include "platform/qt/QtTimer.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {
constexpr qint64 maxTimerMs = 0x7fffffff;
} // namespace

QtTimer::QtTimer() : timer(new QTimer) {
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [this] { fire(); });
}

QtTimer::~QtTimer() {
    timer->stop();
    timer->disconnect();
    timer->deleteLater();
}

void QtTimer::setPeriod(qint64 ms) {
    periodMs = std::max<qint64>(0, ms);
    if (on)
        arm();
}

void QtTimer::setEnabled(bool enabled) {
    if (enabled == on)
        return;
    on = enabled;
    if (on)
        arm();
    else
        timer->stop();
}

void QtTimer::reset() {
    if (on)
        arm();
}

void QtTimer::arm() {
    qint64 delay = periodMs;
    if (repeats && periodMs > 0 && periodMs % 1000 == 0)
        delay = delayToSecondBoundary(periodMs, QDateTime::currentMSecsSinceEpoch() % 1000);
    timer->start(int(std::clamp<qint64>(delay, 0, maxTimerMs)));
}

void QtTimer::fire() {
    if (repeats)
        arm();
    else
        on = false;
    // Last, and from a copy: the action may release this timer.
    if (auto action = act)
        action();
}

} // namespace platform
