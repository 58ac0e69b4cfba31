#pragma once

#include <QApplication>
#include <QIcon>

#include <functional>

// The Qt application of the program. Its notify() is the backstop that hands
// any exception from event delivery to the report of unhandled errors, so
// that none reaches Qt's event loop.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Runs `hook` on every request to quit (quit(), a termination signal, the
    // system's request), before Qt closes the windows on its way out: in
    // Qt 6 those include the tray icon, which would be gone before
    // aboutToQuit.
    void setBeforeQuit(std::function<void()> hook) { beforeQuit = std::move(hook); }

    // The icon of the program's windows.
    static QIcon programIcon();

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> beforeQuit;
};
