#pragma once

#include "platform/Environment.h"

#include <memory>

// What differs between operating systems. Exactly one folder under
// src/platform/ (linux/ or mac/) defines these; CMake picks it.
namespace platform {
std::unique_ptr<Environment> createEnvironment();
// Makes this process the frontmost application, where the OS has such a notion.
void bringProcessToFront();
} // namespace platform
