#include "platform/qt/QtMessageBox.h"

#include "platform/ErrorOutput.h"

#include <QMessageBox>

#include <cstdio>

namespace platform {

namespace {
// Set once and never cleared: every show after printInstead writes to standard error.
bool printing = false;
}

void QtMessageBox::printInstead() {
    printing = true;
}

void QtMessageBox::show(const QString& text) {
    if (printing) {
        std::fprintf(stderr, "Tockwell: %s\n", qPrintable(escapedForTerminal(text)));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tockwell"), text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec() runs a nested event loop, so the caller waits here until the box is closed.
    box.exec();
}

} // namespace platform
