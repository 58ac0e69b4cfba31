#include "platform/qt/QtDesktop.h"

#include "core/Errors.h"
#include "platform/OsSpecific.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace platform {

void QtMessageBox::show(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tockwell"), text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void QtClipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString QtClipboard::text() const {
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::keepAfterExit() {
    // On X11 the clipboard lives in the program that owns it and goes with it.
    if (QGuiApplication::clipboard()->ownsClipboard())
        handClipboardToManager(std::chrono::seconds(3));
}

void QtUrlOpener::open(const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
}

void QtProcess::exit(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

void QtProcess::quit() {
    QCoreApplication::quit();
}

void QtProcess::pause(double seconds) {
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
}

QtDesktop::QtDesktop() {
    qApp->installEventFilter(this);
}

QSize QtDesktop::mainScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        throw NilObjectError(QStringLiteral("there is no main screen"));
    return screen->geometry().size();
}

void QtDesktop::bringAppToFront() {
    bringProcessToFront();
}

void QtDesktop::activateWindow(QWidget* window, const QString& activationToken) {
    window->show();
    window->raise();
    activateShownWindow(window, activationToken);
}

void QtDesktop::setQuitOnLastWindowClosed(bool quit) {
    QGuiApplication::setQuitOnLastWindowClosed(quit);
}

bool QtDesktop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && appearanceChanged)
        appearanceChanged();
    return QObject::eventFilter(watched, event);
}

} // namespace platform
