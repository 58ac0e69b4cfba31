/*
 * Holds one wake per caller, limited by a time window and a per-user count, and reports the
 * earliest wake.
 */
#include "wakehelper/WakeBook.h"

#include <algorithm>

namespace wakehelper {

WakeBook::Answer WakeBook::set(const QString& caller, uint uid, quint64 t, qint64 now) {
    // Unsigned, as `t` is: a clock before 1970 counts as 1970.
    const quint64 soonest = quint64(std::max<qint64>(now, 0)) + soonestSeconds;
    // With now at 1000, t from 1060 to 692200 inclusive is accepted.
    const quint64 latest = quint64(std::max<qint64>(now, 0)) + latestSeconds;
    if (t < soonest)
        return Answer::TooSoon;
    if (t > latest)
        return Answer::TooLate;
    // A caller replacing its own wake is not counted again, so a user holding four can still move
    // one of them.
    if (!wakes.contains(caller)) {
        const auto held = std::count_if(wakes.cbegin(), wakes.cend(), [uid](const Wake& w) { return w.uid == uid; });
        if (held >= perUser)
            return Answer::TooMany;
    }
    wakes.insert(caller, {uid, t});
    return Answer::Set;
}

void WakeBook::clear(const QString& caller) {
    wakes.remove(caller);
}

// An empty book gives no value.
std::optional<quint64> WakeBook::earliest() const {
    std::optional<quint64> first;
    for (const Wake& w : wakes) {
        if (!first || w.t < *first)
            first = w.t;
    }
    return first;
}

} // namespace wakehelper
