/*
 * Sets SIGPIPE to ignored for the whole process; an ignored disposition also stays ignored across
 * exec.
 */
#include "platform/posix/BrokenPipes.h"

#include <csignal>

namespace platform {

void keepRunningOnBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace platform
