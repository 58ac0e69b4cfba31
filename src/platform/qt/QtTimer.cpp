#include "platform/qt/QtTimer.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {
constexpr qint64 maxTimerMs = 0x7fffffff;
// How far after the second boundary a tick may land before the countdown is
// set to the boundary again.
constexpr qint64 phaseToleranceMs = 25;
} // namespace

QtTimer::QtTimer() : QtTimer(new QTimer, &QDateTime::currentMSecsSinceEpoch) {}

QtTimer::QtTimer(QTimer* countdown, std::function<qint64()> wallClock)
    : timer(countdown), wallMs(std::move(wallClock)) {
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

bool QtTimer::onSeconds() const {
    return repeats && periodMs > 0 && periodMs % 1000 == 0;
}

void QtTimer::arm() {
    aligned = false;
    qint64 delay = periodMs;
    if (onSeconds()) {
        // First to just after a second boundary; fire() then hands over to a
        // repeating countdown from there.
        delay = delayToSecondBoundary(periodMs, wallMs() % 1000);
        timer->setSingleShot(true);
    } else {
        timer->setSingleShot(!repeats);
    }
    timer->start(int(std::clamp<qint64>(delay, 0, maxTimerMs)));
}

void QtTimer::fire() {
    if (!repeats) {
        on = false;
        timer->stop(); // it may have been made a repeating one before
    } else if (onSeconds()) {
        // A repeating precise QTimer keeps the phase it starts with, so once
        // on the boundary it stays there without being set each second. It
        // is set again only when the wall clock has moved against it (set,
        // slewed) or the wake came late.
        const qint64 msecOfSecond = wallMs() % 1000;
        if (msecOfSecond > phaseToleranceMs) {
            arm();
        } else if (!aligned) {
            aligned = true;
            timer->setSingleShot(false);
            timer->start(int(std::clamp<qint64>(periodMs, 0, maxTimerMs)));
        }
    }
    // Last, and from a copy: the action may release this timer.
    if (auto action = act)
        action();
}

} // namespace platform
