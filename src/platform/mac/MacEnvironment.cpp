// Built only on macOS: CMake compiles this folder there instead of linux/,
// so a Linux build never sees it. Check a change here on a Mac.
#include "platform/OsSpecific.h"
#include "platform/sound/sdl/SdlDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QOperatingSystemVersion>
#include <QWidget>

namespace platform {

namespace {

class MacEnvironment : public Environment {
public:
    QString preferencesFolder() const override { return QDir::homePath() + QStringLiteral("/Library/Preferences"); }

    // The bundle's Resources folder when it holds the sounds; otherwise the compiled-in copies.
    QString resourcesFolder() const override {
        const QDir bundle(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
        return bundle.exists(QStringLiteral("sounds")) ? bundle.absolutePath() : QStringLiteral(":/");
    }

    QString computerName() const override { return QStringLiteral("Mac"); }
    OsVersion osVersion() const override {
        const QOperatingSystemVersion current = QOperatingSystemVersion::current();
        return {current.majorVersion(), std::max(0, current.minorVersion())};
    }
};

} // namespace

std::unique_ptr<Environment> createEnvironment() {
    return std::make_unique<MacEnvironment>();
}

// Activating the window also brings a program without a Dock icon in front of
// other applications on current Qt versions; should it stop doing so, an
// Objective-C++ file would call [NSApp activateIgnoringOtherApps:YES] here.
void activateShownWindow(QWidget* window, const QString& /*activationToken*/) {
    window->activateWindow();
}

// The pasteboard keeps what a program put there after it ends.
bool handClipboardToManager(std::chrono::milliseconds) {
    return true;
}

// A program started on a Mac has the window server and a home folder.
QString cannotStartBecause(bool) {
    return {};
}

// Core Audio through SDL, linked into the program here (the bundle's deploy
// step copies what is linked), with SDL's own choice of driver.
std::unique_ptr<sound::AudioDevice> createAudioDevice() {
    return std::make_unique<sdl::SdlDevice>(nullptr, nullptr);
}

} // namespace platform
