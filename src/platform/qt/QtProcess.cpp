/*
 * Ends the process at once, ends Qt's event loop, or blocks the calling thread.
 */
#include "platform/qt/QtProcess.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace platform {

void QtProcess::exit(int code) {
    // _Exit skips atexit handlers and destructors, so every C stream is flushed first.
    std::fflush(nullptr);
    std::_Exit(code);
}

void QtProcess::quit() {
    QCoreApplication::quit();
}

void QtProcess::pause(double seconds) {
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
}

} // namespace platform
