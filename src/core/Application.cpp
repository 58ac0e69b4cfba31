#include "core/Application.h"

#include "core/EntryGuard.h"
#include "core/Names.h"
#include "core/Version.h"

#include <QIcon>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromLatin1(names::productName));
    setApplicationVersion(QString::fromLatin1(version::shortVersion));
    setOrganizationName(QString::fromLatin1(names::productName));
    // Wayland compositors match windows to the installed desktop entry by
    // this name; task bars and window lists show the icon set here.
    setDesktopFileName(QString::fromLatin1(names::appId));
    setWindowIcon(programIcon());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

bool Application::event(QEvent* event) {
    if (event->type() == QEvent::Quit && beforeQuit)
        beforeQuit();
    return QApplication::event(event);
}
