#pragma once

#include <QString>

namespace platform {

// Tells the user of an alarm that could not ring: a desktop notification
// where a notification server answers, otherwise a small window of the
// program's own. Neither waits for an answer nor holds up the program.
class MissedNotice {
public:
    virtual ~MissedNotice() = default;
    // Shows the notice, or replaces the one still shown.
    virtual void show(const QString& summary, const QString& body) = 0;
};

} // namespace platform
