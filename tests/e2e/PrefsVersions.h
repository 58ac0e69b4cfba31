#pragma once

#include <QtGlobal>

// What the crash test's writer stores. Write number n stores version n % 2
// with n as its visit count, so a file tells which write made it; every
// field differs between the two versions, so a file mixing two writes is
// told apart from either.
struct PrefsVersion {
    qint64 top;
    qint64 left;
    qint64 hour;
    qint64 minute;
    const char* sound;
    qint64 snooze;
};

inline constexpr PrefsVersion prefsVersions[2] = {
    {0, 0, 7, 30, "Siren", 1},
    {300, 530, 23, 59, "Easy Does It", 15},
};
