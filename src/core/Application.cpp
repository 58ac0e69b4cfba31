#include "core/Application.h"

#include "core/EntryGuard.h"
#include "core/PngImage.h"
#include "core/Version.h"

#include <QDir>
#include <QIcon>
#include <QPixmap>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tockwell"));
    setApplicationVersion(QString::fromLatin1(version::shortVersion));
    setOrganizationName(QStringLiteral("Tockwell"));
    // Wayland compositors match windows to the installed desktop entry by
    // this name; task bars and window lists show the icon set here.
    setDesktopFileName(QStringLiteral("org.tockwell.Tockwell"));
    setWindowIcon(programIcon());
}

// The program's icon as the build drew it, one PNG per size (tockwell-16.png
// and so on). Not by QIcon::addFile, which loads every image format plugin.
QIcon Application::programIcon() {
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString& name : folder.entryList({QStringLiteral("tockwell-*.png")}, QDir::Files)) {
        const QImage picture = readPng(folder.filePath(name));
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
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
