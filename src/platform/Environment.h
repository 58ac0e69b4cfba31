#pragma once

#include <QString>

namespace platform {

struct OsVersion {
    qint64 major = 0;
    qint64 minor = 0;
};

// Where things are on this operating system.
class Environment {
public:
    virtual ~Environment() = default;
    // The user's preferences folder; empty when there is none.
    virtual QString preferencesFolder() const = 0;
    // The user's home folder, whose name is the user's name; empty when there
    // is none. Unless a system says otherwise, the preferences folder lies two
    // levels below it.
    virtual QString homeFolder() const;
    // The folder holding the sounds and pictures; empty when there is none.
    virtual QString resourcesFolder() const = 0;
    virtual OsVersion osVersion() const = 0;
    // What the user's computer is called in the program's texts: "Mac" on macOS.
    virtual QString computerName() const = 0;
};

} // namespace platform
