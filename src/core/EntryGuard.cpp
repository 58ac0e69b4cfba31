#include "core/EntryGuard.h"

#include "core/Errors.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/ErrorOutput.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
UnhandledErrorReport* current = nullptr;
}

UnhandledErrorReport::UnhandledErrorReport(Report report, platform::Clipboard* clipboard,
                                           platform::ProcessControl* process)
    : report(std::move(report)), clipboard(clipboard), process(process) {
    // Entry points reach the report without knowing who made it; a second one
    // would take their errors away from the first.
    if (current != nullptr)
        throw std::logic_error("a second report of unhandled errors while one exists");
    current = this;
}

UnhandledErrorReport::~UnhandledErrorReport() {
    current = nullptr;
}

void UnhandledErrorReport::reportError(const ErrorInfo& error) noexcept {
    try {
        report(error);
    } catch (const ProcessEnded&) {
    } catch (...) {
        // The report itself failed (no message box could be shown): still end as a fatal error would.
        std::fprintf(stderr, "Tockwell: unexpected error: %s\n",
                     qPrintable(platform::escapedForTerminal(error.message)));
        clipboard->keepAfterExit();
        process->exit(-1);
    }
}

void reportCurrentException() noexcept {
    try {
        throw;
    } catch (const ProcessEnded&) {
        return; // the process has ended; nothing more to report
    } catch (...) {
    }
    ErrorInfo info;
    try {
        info = describeCurrentException(RoutineTrace::atError());
    } catch (...) {
    }
    RoutineTrace::beginEntry();
    if (current == nullptr) {
        std::fprintf(stderr, "Tockwell: unexpected error before start-up: %s\n",
                     qPrintable(platform::escapedForTerminal(info.message)));
        std::_Exit(255);
    }
    current->reportError(info);
}
