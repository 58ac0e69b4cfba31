#pragma once

#include "platform/Audio.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace platform {
class Environment;
}

// The eight alarm sounds by name. Seven are sound files in the resources; the
// eighth, "Beep", is the alert sound. Each file is read at most once per run,
// at its first use, and kept.
class SoundCatalogue {
public:
    struct Entry {
        const char* name; // as the user sees and the preferences store it
        const char* file; // file name in the resources' sounds folder; empty for the alert sound
    };
    static constexpr std::array<Entry, 8> entries{{
        {"Alarm", "Alarm.wav"},
        {"Alien", "Alien.wav"},
        {"Beep", ""},
        {"Easy Does It", "EasyDoesIt.wav"},
        {"Rooster", "Rooster.wav"},
        {"Siren", "Siren.wav"},
        {"Submarine", "Submarine.wav"},
        {"Watch", "Watch.wav"},
    }};
    static constexpr int beepIndex = 2;

    SoundCatalogue(platform::AudioOutput* audio, const platform::Environment* environment)
        : audio(audio), environment(environment) {}

    // Index of the first entry whose name equals `name`, letter case ignored; -1 for none.
    static int match(const QString& name);

    // Starts the sound for `name`: a file sound loops until stop(), "Beep" sounds
    // once. A name outside the catalogue and a file that cannot be had sound
    // the alert instead, so a ring is never silent. Returns at once; where
    // the output stands comes later (AudioOutput::outputState()).
    void start(const QString& name);

    // Has the audio output get ready for start(`name`) at the wall-clock
    // moment `dueMs`; `stillDue` is asked just before it (see AudioOutput::prepare).
    void prepare(const QString& name, qint64 dueMs, std::function<bool()> stillDue);
    // Drops that preparation unless a start() has taken it over (see AudioOutput::cancelPreparation).
    void cancelPreparation();

    // Stops whatever plays, whichever name started it.
    void stop();

    // The sound of entry `index`, reading its file at the first request only; null when it cannot be had.
    std::shared_ptr<const platform::SoundClip> sound(int index);

private:
    struct Slot {
        bool loaded = false;
        std::shared_ptr<const platform::SoundClip> permaSound;
    };
    platform::AudioOutput* audio;
    const platform::Environment* environment;
    std::array<Slot, entries.size()> slots;
};
