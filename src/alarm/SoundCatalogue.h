#pragma once

#include "platform/Audio.h"

#include <QString>

#include <array>
#include <memory>

namespace platform {
class Environment;
}

// The eight alarm sounds by name. Seven are sound files in the resources; the
// eighth, "Beep", is the alert sound. Each file is read at most once per run,
// at its first use, and kept. What sounds when is the ring's (RingSound).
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

    // The sound of entry `index`, reading its file at the first request only; null when it cannot be had.
    std::shared_ptr<const platform::SoundClip> sound(int index);

    // What entry `index` plays (-1: a name outside the catalogue): its sound,
    // or null for the alert sound, which also stands in for a sound that cannot be had.
    std::shared_ptr<const platform::SoundClip> clipFor(int index);

private:
    struct Slot {
        bool loaded = false;
        std::shared_ptr<const platform::SoundClip> permaSound;
    };
    platform::AudioOutput* audio;
    const platform::Environment* environment;
    std::array<Slot, entries.size()> slots;
};
