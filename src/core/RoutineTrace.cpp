#include "core/RoutineTrace.h"

#include <vector>

namespace {
// Everything runs on the user-interface thread; thread_local keeps helper
// threads (the audio callback never opens a scope) from sharing it anyway.
thread_local std::vector<const char*> active;
thread_local std::vector<const char*> unwound;
} // namespace

RoutineScope::RoutineScope(const char* entryName) noexcept
    : entry(entryName), uncaughtAtEntry(std::uncaught_exceptions()) {
    active.push_back(entry);
}

RoutineScope::~RoutineScope() {
    if (std::uncaught_exceptions() > uncaughtAtEntry)
        unwound.push_back(entry);
    active.pop_back();
}

QStringList RoutineTrace::atError() {
    QStringList routines;
    for (const char* entry : unwound)
        routines << QString::fromUtf8(entry);
    for (auto it = active.rbegin(); it != active.rend(); ++it)
        routines << QString::fromUtf8(*it);
    return routines;
}

void RoutineTrace::beginEntry() {
    unwound.clear();
}
