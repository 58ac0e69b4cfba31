#include "platform/OsSpecific.h"

#include <QDir>
#include <QSysInfo>

namespace platform {

namespace {

class LinuxEnvironment : public Environment {
public:
    // $XDG_CONFIG_HOME/tockwell, by default ~/.config/tockwell. By the XDG
    // base-directory rules a relative value is invalid and ignored, like an
    // empty one (Qt 6.4's QStandardPaths takes it relative to the working folder).
    QString preferencesFolder() const override {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty() || QDir::isRelativePath(config))
            config = QDir::homePath() + QStringLiteral("/.config");
        return QDir::cleanPath(config + QStringLiteral("/tockwell"));
    }

    // $XDG_CONFIG_HOME may lie anywhere, even at the root, so the user name
    // is not read from above it.
    QString homeFolder() const override { return QDir::homePath(); }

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

QString computerName() {
    return QStringLiteral("desktop");
}

} // namespace platform
