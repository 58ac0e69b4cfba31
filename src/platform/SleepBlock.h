#pragma once

namespace platform {

// Keeps the computer from going to sleep, or idling into it, while held:
// a ring that woke the computer must not be cut short by the next suspend.
class SleepBlock {
public:
    virtual ~SleepBlock() = default;
    // Asks for the block; holding it again changes nothing.
    virtual void hold() = 0;
    // Gives it back; without a hold nothing happens.
    virtual void release() = 0;
};

} // namespace platform
