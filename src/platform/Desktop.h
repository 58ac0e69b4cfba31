#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Size of the main screen, in the same pixels as window positions.
    virtual QSize mainScreenSize() const = 0;
    // Where each screen lies, in the same pixels as window positions, the main
    // screen first. Never empty: without a main screen it throws.
    virtual QList<QRect> screens() const = 0;
    // Brings `window` in front of every other window and gives it the keyboard focus,
    // as far as the desktop allows. `activationToken` is one the desktop handed out for
    // a user's action (a click on a notification); it lets strict desktops agree.
    virtual void activateWindow(QWidget* window, const QString& activationToken = QString()) = 0;
    // Makes `window`'s native window now, hidden, along with whatever the
    // display connection sets up only for the process's first window shown,
    // so that showing it later costs little more than its mapping. Nothing
    // appears on the screen.
    virtual void prepareWindow(QWidget* window) = 0;
    // Calls `then` once the window just shown is on the screen, as far as the
    // desktop tells (at once where showing is quick), or after a short bound;
    // never if the window is destroyed first.
    virtual void afterShown(QWidget* window, std::function<void()> then) {
        (void)window;
        then();
    }
    // Whether the program quits by itself once its last window has closed.
    virtual void setQuitOnLastWindowClosed(bool quit) = 0;
    // Called when the desktop's light/dark appearance or palette changes.
    virtual void setAppearanceChanged(std::function<void()> callback) = 0;
};

// This process: how it ends, and waiting in it.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Ends the process at once with `code`; nothing else runs. The real
    // implementation does not return; a test fake records the code and returns.
    virtual void exit(int code) = 0;
    // Asks the event loop to quit, which runs the orderly shutdown.
    virtual void quit() = 0;
    // Blocks the calling thread for `seconds`.
    virtual void pause(double seconds) = 0;
};

} // namespace platform
