#pragma once

#include "platform/Environment.h"
#include "platform/sdl/SoundServer.h"

#include <memory>

// What differs between operating systems. Exactly one folder under
// src/platform/ (linux/ or mac/) defines these; CMake picks it.
namespace platform {
std::unique_ptr<Environment> createEnvironment();
// Makes this process the frontmost application, where the OS has such a notion.
void bringProcessToFront();
// The sound server that the sound output asks before it opens a device.
std::unique_ptr<sdl::SoundServer> createSoundServer();
// Keeps the system sound library's own complaints about a device it cannot
// open off standard error, where it prints them by itself.
void silenceSoundLibraryComplaints();
} // namespace platform
