#pragma once

#include "core/RoutineTrace.h"

// Hands the exception in flight to the application's report of unhandled
// errors, which ends the program. Call only inside a catch block.
void reportCurrentException() noexcept;

// Runs an entry point from the platform (an event, a timer action, a menu
// pick, a button, key or mouse handler). No exception may escape into Qt: one
// that leaves a handler ends Qt's event loop, so every error ends here.
template <typename Body> void runEntry(const char* routine, Body&& body) noexcept {
    RoutineTrace::beginEntry();
    try {
        TW_ROUTINE(routine);
        body();
    } catch (...) {
        reportCurrentException();
    }
}
