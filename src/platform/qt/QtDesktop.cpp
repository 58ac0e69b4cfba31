#include "platform/qt/QtDesktop.h"

#include "core/Errors.h"
#include "platform/OsSpecific.h"

#include <QApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace platform {

namespace {
// How long the window manager has to give the window the keyboard before the
// window asks for attention instead: activation takes a round trip or two.
constexpr int activationGraceMs = 500;

// The longest a window just shown is waited for: a desktop that draws
// nothing of a hidden or covered window sends no word of its frame.
constexpr int shownBoundMs = 250;

// Waits for the desktop's word that a window just shown is on the screen.
// On Wayland that is the compositor's word that it drew the window's first
// frame: the frame callback, which Qt turns into the update asked after the
// first paint. On X11 it is the expose that follows the window manager's
// mapping of the window: the window is then on the screen, and what the
// program sends next (a notification the desktop's shell draws) can no
// longer come before the mapping in the shell's queue; Qt sends the map
// request only when its event loop next flushes, while a D-Bus call leaves at
// once. Lives as long as the window, unless it is done first.
class FrameWait : public QObject {
public:
    enum class Until { exposed, frameDrawn };
    FrameWait(QWindow* window, Until until, std::function<void()> then)
        : QObject(window), window(window), until(until), then(std::move(then)) {
        window->installEventFilter(this);
        QTimer::singleShot(shownBoundMs, this, [this] { done(); });
        if (window->isExposed())
            onExposed();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window) {
            if (event->type() == QEvent::Expose && window->isExposed())
                onExposed();
            else if (event->type() == QEvent::UpdateRequest && asked)
                QTimer::singleShot(0, this, [this] { done(); }); // after the window's own handling
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void onExposed() {
        if (until == Until::frameDrawn)
            askFrame();
        else
            QTimer::singleShot(0, this, [this] { done(); }); // after the expose's own paint
    }
    void askFrame() {
        // Asked once the expose's paint has been committed, the update waits
        // for that frame's callback.
        QTimer::singleShot(0, this, [this] {
            asked = true;
            window->requestUpdate();
        });
    }
    void done() {
        if (!then)
            return;
        window->removeEventFilter(this);
        const std::function<void()> call = std::exchange(then, nullptr);
        deleteLater();
        call();
    }

    QWindow* window;
    Until until;
    std::function<void()> then;
    bool asked = false;
};
} // namespace

QtDesktop::QtDesktop() {
    qApp->installEventFilter(this);
}

QSize QtDesktop::mainScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        throw NilObjectError(QStringLiteral("there is no main screen"));
    return screen->geometry().size();
}

QList<QRect> QtDesktop::screens() const {
    const QScreen* main = QGuiApplication::primaryScreen();
    if (main == nullptr)
        throw NilObjectError(QStringLiteral("there is no main screen"));
    QList<QRect> areas{main->geometry()};
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != main)
            areas.append(screen->geometry());
    }
    return areas;
}

void QtDesktop::activateWindow(QWidget* window, const QString& activationToken) {
    window->show();
    window->raise();
    activateShownWindow(window, activationToken);
    // A desktop that prevents focus stealing may leave the window without
    // the keyboard; it then marks the window in the task bar (demands
    // attention, the urgency hint) so that the user still finds it.
    QTimer::singleShot(activationGraceMs, window, [shown = QPointer<QWidget>(window)] {
        if (shown && shown->isVisible() && !shown->isActiveWindow())
            QApplication::alert(shown);
    });
}

void QtDesktop::prepareWindow(QWidget* window) {
    window->winId();
    // On Wayland the first window shown loads the graphics buffer integration
    // (EGL and its driver: a quarter of a second and more, with a software
    // renderer longer), even for a frameless window drawn in shared memory:
    // the window decorations ask whether it draws them. Asking the same
    // integration a question now loads it ahead. On X11 nothing shown needs
    // it, and it is not loaded for nothing.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QOpenGLContext::supportsThreadedOpenGL();
}

void QtDesktop::afterShown(QWidget* window, std::function<void()> then) {
    QWindow* handle = window->windowHandle();
    const QString platformName = QGuiApplication::platformName();
    if (handle != nullptr && platformName.startsWith(QLatin1String("wayland")))
        new FrameWait(handle, FrameWait::Until::frameDrawn, std::move(then));
    else if (handle != nullptr && platformName == QLatin1String("xcb"))
        new FrameWait(handle, FrameWait::Until::exposed, std::move(then));
    else
        then(); // elsewhere a window is on the screen about as soon as it is shown
}

void QtDesktop::setQuitOnLastWindowClosed(bool quit) {
    QGuiApplication::setQuitOnLastWindowClosed(quit);
}

bool QtDesktop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && appearanceChanged)
        appearanceChanged();
    return QObject::eventFilter(watched, event);
}

} // namespace platform
