#pragma once

#include "platform/Environment.h"
#include "platform/Files.h"

#include <QString>

#include <chrono>
#include <memory>

class QWidget;

namespace platform::sound {
class AudioDevice;
}

// What differs between operating systems. Exactly one folder under
// src/platform/ (linux/ or mac/) defines these; CMake picks it.
namespace platform {
std::unique_ptr<Environment> createEnvironment();
// The files on this system's file system.
std::unique_ptr<Files> createFiles();
// Hands the clipboard this process owns to the desktop's clipboard manager,
// where one runs, and waits for it to take the contents, at most `limit`.
// True when the manager took them.
bool handClipboardToManager(std::chrono::milliseconds limit);
// Why the program cannot run in this process's session (no graphical session
// to show its icon in, no home folder for its preferences), in one line for
// the terminal; empty when it can. `platformChosen`: the command line names
// Qt's platform plugin.
QString cannotStartBecause(bool platformChosen);
// The device the sound output plays through. Loads nothing yet: the sound
// libraries are loaded at the first play or preparation.
std::unique_ptr<sound::AudioDevice> createAudioDevice();
// Asks the desktop to make the shown `window` the active one, with the
// activation token of a user's action when there is one.
void activateShownWindow(QWidget* window, const QString& activationToken);
} // namespace platform
