// Another program in full screen, as a video player or a game would be, for
// the end-to-end tests of a ring on a real desktop: one window titled
// "full-screen program" (app id and class fullscreen-program), filled with
// one flat colour that screenshots can tell apart from anything else, on
// whatever platform the session has (X11 or Wayland).
//
// Prints "active" whenever it has the keyboard ("inactive" when it loses it)
// and "key NAME" for each key it gets, one line each, so that a test can tell
// where the keyboard is.
//
//   fullscreen_program
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class FullScreen : public QWidget {
public:
    FullScreen() {
        setWindowTitle(QStringLiteral("full-screen program"));
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0x2e, 0x8b, 0x57));
        setPalette(colours);
        setAutoFillBackground(true);
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange)
            say(isActiveWindow() ? "active" : "inactive");
        QWidget::changeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override { say("key " + QKeySequence(event->key()).toString().toUtf8()); }
};

} // namespace

int main(int argc, char** argv) {
    QApplication::setDesktopFileName(QStringLiteral("fullscreen-program"));
    QApplication app(argc, argv);
    FullScreen window;
    // Without a window manager nobody acts on the full-screen state: the
    // window covers the screen by its own size then.
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    return QApplication::exec();
}
