#pragma once

#include <QApplication>

// The Qt application of the program. Its notify() is the backstop that hands
// any exception from event delivery to the report of unhandled errors, so
// that none reaches Qt's event loop.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
