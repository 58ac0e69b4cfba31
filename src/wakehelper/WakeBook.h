#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace wakehelper {

// The wakes the helper holds: one per caller, that is per bus connection,
// each under the user id the bus gives for that connection. A caller's wake
// goes with its connection, so a program that ends leaves none behind.
class WakeBook {
public:
    // A wake no sooner than a minute ahead (time for the caller to be told
    // and the computer to suspend) and no later than eight days ahead.
    static constexpr qint64 soonestSeconds = 60;
    static constexpr qint64 latestSeconds = 8 * 24 * 60 * 60;
    // Wakes one user may hold at once, over all of its connections.
    static constexpr int perUser = 4;

    enum class Answer { Set, TooSoon, TooLate, TooMany };

    // The caller's wake at `t` (seconds since the epoch), in place of its
    // earlier one; `now` in the same seconds.
    Answer set(const QString& caller, uint uid, quint64 t, qint64 now);
    // The caller's wake taken away, if it has one.
    void clear(const QString& caller);

    // The earliest wake held: the one the kernel timer must be armed for.
    std::optional<quint64> earliest() const;
    bool empty() const { return wakes.isEmpty(); }

private:
    struct Wake {
        uint uid = 0;
        quint64 t = 0;
    };
    QHash<QString, Wake> wakes;
};

} // namespace wakehelper
