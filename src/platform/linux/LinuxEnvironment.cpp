#include "platform/OsSpecific.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// $HOME; when it is not set (a service or a session started without a login
// environment), the home folder the password database gives the user, as the
// XDG rules and the C library's own lookups do. Empty when neither has one.
// (Qt 6.4's QDir::homePath() gives the root folder then.)
QString userHome() {
    if (!qEnvironmentVariableIsEmpty("HOME"))
        return QDir::homePath();
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0')
        return {};
    return QDir::cleanPath(QFile::decodeName(entry->pw_dir));
}

class LinuxEnvironment : public Environment {
public:
    // $XDG_CONFIG_HOME/tockwell, by default ~/.config/tockwell. By the XDG
    // base-directory rules a relative value is invalid and ignored, like an
    // empty one (Qt 6.4's QStandardPaths takes it relative to the working folder).
    // Empty when it is not set and there is no home folder.
    QString preferencesFolder() const override {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty() || QDir::isRelativePath(config)) {
            const QString home = userHome();
            if (home.isEmpty())
                return {};
            config = home + QStringLiteral("/.config");
        }
        return QDir::cleanPath(config + QStringLiteral("/tockwell"));
    }

    // $XDG_CONFIG_HOME may lie anywhere, even at the root, so the user name
    // is not read from above it.
    QString homeFolder() const override { return userHome(); }

    // Sounds and pictures are compiled into the program.
    QString resourcesFolder() const override { return QStringLiteral(":/"); }

    // The kernel's version is the closest thing to a versioned desktop OS here.
    QString computerName() const override { return QStringLiteral("desktop"); }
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

QString cannotStartBecause(bool platformChosen) {
    // Without a display Qt aborts (status 134, a core dump) after its own
    // lines about plugins. A Wayland session may leave WAYLAND_DISPLAY to
    // its default; Qt then finds it by XDG_SESSION_TYPE.
    const bool display = platformChosen || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
                         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                         qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (!display)
        return QStringLiteral("Tockwell needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (userHome().isEmpty())
        return QStringLiteral("Tockwell needs a home folder for its preferences: HOME is not set, and the password "
                              "database has none for user id %1")
            .arg(::getuid());
    return {};
}

} // namespace platform
