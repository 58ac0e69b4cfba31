#pragma once

#include "core/RoutineTrace.h"

#include <functional>

struct ErrorInfo;
namespace platform {
class Clipboard;
class ProcessControl;
} // namespace platform

// Where unhandled errors go while one exists: the application makes it as it
// starts and gives it what it needs, its fatal report and the means to end
// the process when that report itself fails. Without one, an error ends the
// program at once with a line on standard error.
class UnhandledErrorReport {
public:
    using Report = std::function<void(const ErrorInfo&)>;
    UnhandledErrorReport(Report report, platform::Clipboard* clipboard, platform::ProcessControl* process);
    ~UnhandledErrorReport();
    UnhandledErrorReport(const UnhandledErrorReport&) = delete;
    UnhandledErrorReport& operator=(const UnhandledErrorReport&) = delete;

    // Shows the fatal report of `error`, which ends the program.
    void reportError(const ErrorInfo& error) noexcept;

private:
    Report report;
    platform::Clipboard* clipboard;
    platform::ProcessControl* process;
};

// Hands the exception in flight to the report of unhandled errors, which ends
// the program. Call only inside a catch block.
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
