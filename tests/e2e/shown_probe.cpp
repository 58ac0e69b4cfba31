// Whether the desktop layer tells of a window just shown only once the
// display server has it on the screen, on the display the environment names
// (X11 or Wayland): a frameless window of the ringing dialog's kind is made
// ahead, hidden, as the ring's dialog is, then shown and handed to
// QtDesktop::afterShown, as the ring hands its dialog before it sends the
// notification.
//
//   shown_probe
//
// Prints "on screen" and ends with status 0 when the call came after the
// window was exposed; "early: ..." and status 1 when it came before (or
// inside afterShown itself); status 2 when it never came.
#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::QtDesktop desktop;
    QWidget window(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.resize(380, 200);
    desktop.prepareWindow(&window);
    int status = 2;
    bool inside = true;
    window.show();
    desktop.afterShown(&window, [&] {
        const bool exposed = window.windowHandle() != nullptr && window.windowHandle()->isExposed();
        if (inside || !exposed) {
            std::printf("early: %s\n", inside ? "called before showing returned" : "the window was not exposed yet");
            status = 1;
        } else {
            std::printf("on screen\n");
            status = 0;
        }
        QTimer::singleShot(0, &application, &QApplication::quit);
    });
    inside = false;
    QTimer::singleShot(5000, &application, &QApplication::quit);
    application.exec();
    if (status == 2)
        std::printf("no word that the window is on the screen\n");
    return status;
}
