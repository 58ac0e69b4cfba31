#include "alarm/RingSound.h"

#include "platform/ErrorOutput.h"
#include "platform/Platform.h"
#include "platform/Timer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

RingSound::RingSound(const platform::Platform& platform)
    : audio(*platform.audio), clock(*platform.clock), timers(*platform.timers),
      names(platform.audio, platform.environment) {}

RingSound::~RingSound() {
    cancelPreparation();
}

void RingSound::start(const QString& name) {
    const int index = SoundCatalogue::match(name);
    if (index < 0) {
        // A name from another version, or one edited by hand ("Siren " with a
        // blank after it): an alarm must never ring in silence. The name
        // itself is kept as it is, and printed so that no escape sequence in
        // it reaches the terminal.
        std::fprintf(stderr, "Tockwell: no sound is called \"%s\"; ringing with the alert sound\n",
                     qPrintable(platform::escapedForTerminal(name)));
    }
    timer.reset();
    const std::optional<Preparation> ready = std::exchange(prepared, std::nullopt);
    if (ready && ready->index == index && audio.play(ready->play))
        return;
    if (ready)
        audio.cancel(ready->play);
    if (const auto clip = names.clipFor(index))
        audio.play(clip, true);
    else
        audio.beep();
}

void RingSound::prepare(const QString& name, qint64 dueMs, std::function<bool()> stillDue) {
    const int index = SoundCatalogue::match(name);
    if (prepared && prepared->index == index && prepared->dueMs == dueMs) {
        prepared->stillDue = std::move(stillDue);
        return;
    }
    cancelPreparation();
    const auto clip = names.clipFor(index);
    const platform::PreparedPlay play = audio.prepare(clip, clip != nullptr);
    if (!play)
        return;
    prepared = Preparation{play, index, dueMs, std::move(stillDue), false};
    wakeAt(dueMs - confirmLeadMs);
}

void RingSound::cancelPreparation() {
    timer.reset();
    if (prepared)
        audio.cancel(std::exchange(prepared, std::nullopt)->play);
}

void RingSound::stop() {
    timer.reset();
    prepared.reset();
    audio.stop();
}

void RingSound::timeUp() {
    if (!prepared)
        return;
    if (prepared->started) {
        // Started on its second, but no ring came for it.
        cancelPreparation();
        return;
    }
    const std::function<bool()> stillDue = prepared->stillDue;
    if (!stillDue || !stillDue() || !prepared) {
        cancelPreparation();
        return;
    }
    prepared->started = true;
    audio.startAt(prepared->play, prepared->dueMs);
    wakeAt(prepared->dueMs + takeOverMs);
}

void RingSound::wakeAt(qint64 wallMs) {
    if (!timer) {
        timer = timers.createTimer();
        timer->setRepeating(false);
        timer->setAction([this] { timeUp(); });
    }
    timer->setPeriod(std::max<qint64>(0, wallMs - clock.nowMs()));
    timer->setEnabled(true);
}
