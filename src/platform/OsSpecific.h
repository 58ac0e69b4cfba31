#pragma once

#include "platform/Environment.h"

#include <QString>

#include <memory>

class QWidget;

// What differs between operating systems. Exactly one folder under
// src/platform/ (linux/ or mac/) defines these; CMake picks it.
namespace platform {
std::unique_ptr<Environment> createEnvironment();
// Makes this process the frontmost application, where the OS has such a notion.
void bringProcessToFront();
// Asks the desktop to make the shown `window` the active one, with the
// activation token of a user's action when there is one.
void activateShownWindow(QWidget* window, const QString& activationToken);
} // namespace platform
