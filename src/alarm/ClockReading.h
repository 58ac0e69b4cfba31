#pragma once

#include <QTime>
#include <QtGlobal>

// One reading of the local clock: the instant, and how far the local clock
// was from UTC at it. Converting an instant to local time asks the C library
// for the time zone (a look at /etc/localtime each time), so the alarm check
// converts once a tick and works out everything else from the reading.
struct ClockReading {
    qint64 utcMs = 0;    // milliseconds since the epoch
    qint64 offsetMs = 0; // the local clock minus UTC

    // What the local clock showed, in milliseconds since 1970-01-01 00:00 local.
    qint64 localMs() const { return utcMs + offsetMs; }
    // The local time of day `laterMs` after the reading, at the reading's offset.
    QTime localTimeOfDay(qint64 laterMs = 0) const;

    // The reading at an instant: one conversion to local time.
    static ClockReading at(qint64 utcMs);
};
