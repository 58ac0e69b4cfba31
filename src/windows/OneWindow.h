#pragma once

#include "core/App.h"
#include "core/EntryGuard.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

// A window of the program of which at most one exists: it floats above every
// application's windows, can be closed but not minimised or zoomed, closes
// when the program quits or the user clicks its bare background, and is
// destroyed when it closes. `Window` derives from it, with a constructor
// taking the App and the handlers Event_Open and Event_Close.
template <typename Window> class OneWindow : public QWidget {
public:
    // The open window; when none is open, makes one for `app`, runs its open
    // handler and shows it. Registered before it opens: the handler may reach
    // the window through this accessor.
    static Window& instance(App& app) {
        if (openWindow)
            return *openWindow;
        auto* window = new Window(app);
        openWindow = window;
        app.windows().add(window);
        window->Event_Open();
        window->show();
        return *window;
    }
    // The open window, or null.
    static Window* ifOpen() { return openWindow.data(); }

protected:
    explicit OneWindow(App& app)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowStaysOnTopHint),
          app(app) {
        setAttribute(Qt::WA_DeleteOnClose);
        // Quitting closes the window like any other way of closing it.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { close(); });
    }

    // Whether this is the open window: one that closed once is done, even before it is gone.
    bool isOpenOne() const { return openWindow == this; }

    void mousePressEvent(QMouseEvent* event) override {
        // A press on a control that the control leaves alone arrives here too; only the bare background counts.
        const QWidget* hit = childAt(event->position().toPoint());
        if (hit != nullptr && hit != background) {
            QWidget::mousePressEvent(event);
            return;
        }
        Event_MouseDown();
        event->accept();
    }

    // A press on the bare background closes the window.
    void Event_MouseDown() {
        // Named as the window's own handler ("WindowAbout.Event_MouseDown%...").
        static const QByteArray routine =
            Window::staticMetaObject.className() +
            QByteArray(TW_MEMBER_NAME(OneWindow, Event_MouseDown, "%Boolean(Integer,Integer)"));
        runEntry(routine.constData(), [this] { close(); });
    }

    void closeEvent(QCloseEvent* event) override {
        // Only the open window runs its close handler; from then on the accessor makes a new one.
        if (isOpenOne()) {
            static_cast<Window*>(this)->Event_Close();
            openWindow = nullptr;
        }
        QWidget::closeEvent(event);
    }

    App& app;
    // A widget that only holds controls, whose bare parts are background as
    // much as the window's own.
    const QWidget* background = nullptr;

private:
    static inline QPointer<Window> openWindow;
};
