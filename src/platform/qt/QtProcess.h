/*
 * Declares process control on Qt; exit is marked never to return.
 */
#pragma once

#include "platform/Desktop.h"

namespace platform {

class QtProcess : public ProcessControl {
public:
    [[noreturn]] void exit(int code) override;
    void quit() override;
    void pause(double seconds) override;
};

} // namespace platform
