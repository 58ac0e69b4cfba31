#include "platform/qt/NoTrayNotice.h"

#include <QMessageBox>

namespace platform {

QMessageBox* showNoTrayNotice() {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tockwell"),
                                QStringLiteral("Tockwell is running, but this desktop has no system tray to show "
                                               "its icon in."),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("noTrayNotice"));
    // Plain GNOME Shell is the usual case: it dropped the tray and shows
    // status icons only through an extension. Without the icon, a second
    // start is the only way left into the settings, so the box says so.
    box->setInformativeText(
        QStringLiteral("On GNOME, install the Shell extension \"AppIndicator and KStatusNotifierItem Support\" "
                       "(Debian package gnome-shell-extension-appindicator), turn it on in the Extensions app "
                       "and log in again. On other desktops, add a system tray (notification area) to the panel.\n\n"
                       "The icon appears by itself as soon as a tray is there; an alarm you set earlier still rings. "
                       "Until then, starting Tockwell again (from the app grid or the applications menu) opens "
                       "its settings."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal, and show() rather than exec(): the ringing dialog must stay
    // usable and the alarm timers must go on while the box is up.
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

} // namespace platform
