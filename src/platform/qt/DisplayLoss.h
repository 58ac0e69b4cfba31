#pragma once

#include <functional>

namespace platform {

// Runs `last` when the program's display goes away under it, while this
// object lives: the X server dies, or the Wayland compositor, as when a
// session ends without asking the program to quit. Qt then ends the process
// with exit(1), without a quit request or a close event; `last` runs just
// before, while everything still stands, and no window can be shown any more.
class WhenDisplayLost {
public:
    explicit WhenDisplayLost(std::function<void()> last);
    ~WhenDisplayLost();
    WhenDisplayLost(const WhenDisplayLost&) = delete;
    WhenDisplayLost& operator=(const WhenDisplayLost&) = delete;
};

// Without a display it can reach (DISPLAY names a server that is gone), Qt's
// start ends in abort(): status 134 and a core dump, after lines about
// plugins. From construction until done(), Qt's messages are held back; a
// fatal one becomes a single line and exit status 1, and done() lets the held
// ones through.
class DisplayAtStart {
public:
    DisplayAtStart();
    ~DisplayAtStart() { done(); }
    DisplayAtStart(const DisplayAtStart&) = delete;
    DisplayAtStart& operator=(const DisplayAtStart&) = delete;
    void done();
};

} // namespace platform
