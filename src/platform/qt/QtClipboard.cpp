#include "platform/qt/QtClipboard.h"

#include "platform/OsSpecific.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

void QtClipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void QtClipboard::keepAfterExit() {
    // On X11 the clipboard lives in the program that owns it and goes with it.
    if (QGuiApplication::clipboard()->ownsClipboard())
        handClipboardToManager(std::chrono::seconds(3));
}

} // namespace platform
