#include "core/Application.h"

#include "core/EntryGuard.h"
#include "core/Version.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tockwell"));
    setApplicationVersion(QString::fromLatin1(version::shortVersion));
    setOrganizationName(QStringLiteral("Tockwell"));
    setDesktopFileName(QStringLiteral("tockwell"));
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
