#pragma once

#include "platform/Platform.h"

#include <memory>

namespace platform {

// The real platform: owns one implementation of every interface, each talking
// to what it stands for (Qt itself, the session and system buses, the sound
// server, the file system), the sound and the files as this OS has them.
// Needs a QApplication.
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
