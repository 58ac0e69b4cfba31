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

} // namespace platform
