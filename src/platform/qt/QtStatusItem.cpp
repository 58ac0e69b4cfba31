#include "platform/qt/QtStatusItem.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace platform {

QtStatusItem::QtStatusItem() {
    // Trays on Linux send a left click as an activation, not as a menu
    // request; the menu is the item's only interface, so open it for both.
    connect(&tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && menu && !menu->isVisible())
            menu->popup(QCursor::pos());
    });
}

QtStatusItem::~QtStatusItem() = default;

bool QtStatusItem::place() {
    // Without a tray host the icon stays hidden until one starts, then docks by itself.
    tray.show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtStatusItem::setImage(StatusImagePtr image) {
    shown = std::move(image);
    if (!shown)
        return;
    QPixmap pixmap = QPixmap::fromImage(shown->picture);
    tray.setIcon(QIcon(pixmap));
}

void QtStatusItem::setMenu(QMenu* newMenu) {
    menu = newMenu;
    tray.setContextMenu(newMenu);
}

} // namespace platform
