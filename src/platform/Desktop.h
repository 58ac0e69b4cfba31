#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Size of the main screen, in the same pixels as window positions.
    virtual QSize mainScreenSize() const = 0;
    // Makes the program the frontmost application.
    virtual void bringAppToFront() = 0;
    // Brings `window` in front of every other window and gives it the keyboard focus,
    // as far as the desktop allows. `activationToken` is one the desktop handed out for
    // a user's action (a click on a notification); it lets strict desktops agree.
    virtual void activateWindow(QWidget* window, const QString& activationToken = QString()) = 0;
    // Whether the program quits by itself once its last window has closed.
    virtual void setQuitOnLastWindowClosed(bool quit) = 0;
    // Called when the desktop's light/dark appearance or palette changes.
    virtual void setAppearanceChanged(std::function<void()> callback) = 0;
};

} // namespace platform
