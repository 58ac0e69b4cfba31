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
    // The user's preferences folder, two levels below the home folder; empty when there is none.
    virtual QString preferencesFolder() const = 0;
    // The folder holding the sounds and pictures; empty when there is none.
    virtual QString resourcesFolder() const = 0;
    virtual OsVersion osVersion() const = 0;
};

} // namespace platform
