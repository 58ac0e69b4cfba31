#include "platform/qt/QtStatusItem.h"

#include "platform/qt/NoTrayNotice.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace platform {

QtStatusItem::QtStatusItem(std::chrono::milliseconds noTrayPatience, std::function<bool()> trayAvailable)
    : trayAvailable(std::move(trayAvailable)) {
    // Trays on Linux send a left click as an activation, not as a menu
    // request; the menu is the item's only interface, so open it for both.
    connect(&tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && menu && !menu->isVisible())
            menu->popup(QCursor::pos());
    });
    noTrayCheck.setSingleShot(true);
    noTrayCheck.setInterval(noTrayPatience);
    connect(&noTrayCheck, &QTimer::timeout, this, &QtStatusItem::checkForTray);
}

QtStatusItem::~QtStatusItem() = default;

bool QtStatusItem::place() {
    // Without a tray host the icon stays hidden until one starts, then docks
    // by itself. Qt shows no item without an icon, so it waits for the first.
    placed = true;
    if (!tray.icon().isNull())
        tray.show();
    const bool available = trayAvailable();
    if (!available && !noTrayNoticeShown && !noTrayCheck.isActive())
        noTrayCheck.start();
    return available;
}

void QtStatusItem::checkForTray() {
    if (!placed || noTrayNoticeShown || trayAvailable())
        return;
    noTrayNoticeShown = true;
    showNoTrayNotice();
}

void QtStatusItem::setImage(StatusImagePtr image) {
    shown = std::move(image);
    if (!shown)
        return;
    tray.setIcon(QIcon(QPixmap::fromImage(shown->picture)));
    if (placed && !tray.isVisible())
        tray.show();
}

void QtStatusItem::setMenu(QMenu* newMenu) {
    menu = newMenu;
    tray.setContextMenu(newMenu);
}

void QtStatusItem::close() {
    // A program on its way out has nothing left to explain.
    placed = false;
    noTrayCheck.stop();
    tray.hide();
}

} // namespace platform
