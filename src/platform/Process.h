#pragma once

#include <QtGlobal>

namespace platform {

class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Ends the process at once with `code`; nothing else runs. The real
    // implementation does not return; a test fake records the code and returns.
    virtual void exit(int code) = 0;
    // Asks the event loop to quit, which runs the orderly shutdown.
    virtual void quit() = 0;
    // Blocks the calling thread for `seconds`.
    virtual void pause(double seconds) = 0;
};

} // namespace platform
