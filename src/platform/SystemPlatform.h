#pragma once

#include "platform/Platform.h"

#include <memory>

namespace platform {

// The real platform: owns the Qt (and SDL) implementations of every
// interface. Needs a QApplication.
class SystemPlatform {
public:
    SystemPlatform();
    ~SystemPlatform();
    const Platform& bundle() const { return handles; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
    Platform handles;
};

} // namespace platform
