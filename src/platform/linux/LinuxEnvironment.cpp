#include "platform/OsSpecific.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace platform {

namespace {

class LinuxEnvironment : public Environment {
public:
    // $XDG_CONFIG_HOME/tockwell, by default ~/.config/tockwell: two levels
    // below the home folder, as the user name is read from there.
    QString preferencesFolder() const override {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return config.isEmpty() ? QString() : QDir(config).filePath(QStringLiteral("tockwell"));
    }

    // Sounds and pictures are compiled into the program.
    QString resourcesFolder() const override { return QStringLiteral(":/"); }

    // The kernel's version is the closest thing to a versioned desktop OS here.
    OsVersion osVersion() const override {
        const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
        OsVersion version;
        if (!parts.isEmpty())
            version.major = parts.value(0).toLongLong();
        if (parts.size() > 1)
            version.minor = parts.value(1).toLongLong();
        return version;
    }
};

} // namespace

std::unique_ptr<Environment> createEnvironment() {
    return std::make_unique<LinuxEnvironment>();
}

// X11 has no application-wide activation; activating the window raises it.
void bringProcessToFront() {}

QString computerName() {
    return QStringLiteral("desktop");
}

} // namespace platform
