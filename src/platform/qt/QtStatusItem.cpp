#include "platform/qt/QtStatusItem.h"

#include "platform/qt/MenuPlacement.h"
#include "platform/qt/NoTrayNotice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>

namespace platform {

namespace {
constexpr std::chrono::milliseconds xembedPollInterval{1000};
}

QtStatusItem::QtStatusItem(QDBusConnection bus, std::chrono::milliseconds noTrayPatience)
    : hosts(bus), item(bus, QStringLiteral("tockwell"), QStringLiteral("Tockwell")),
      onX11(QGuiApplication::platformName() == QLatin1String("xcb")) {
    connect(&hosts, &dbus::TrayHosts::watcherStarted, &item, &dbus::StatusNotifierItem::announce);
    connect(&hosts, &dbus::TrayHosts::changed, this, &QtStatusItem::update);
    // A tray that does not honour ItemIsMenu asks for the menu at the click.
    connect(&item, &dbus::StatusNotifierItem::menuRequested, this,
            [this](QPoint where) { popUpMenu(QRect(where, QSize(1, 1))); });
    noTrayCheck.setSingleShot(true);
    noTrayCheck.setInterval(noTrayPatience);
    connect(&noTrayCheck, &QTimer::timeout, this, &QtStatusItem::checkForTray);
    xembedPoll.setInterval(xembedPollInterval);
    connect(&xembedPoll, &QTimer::timeout, this, &QtStatusItem::update);
}

QtStatusItem::~QtStatusItem() = default;

bool QtStatusItem::iconPlaced() const {
    if (!placed)
        return false;
    if (hosts.hostRegistered())
        return true;
    return xembed && xembed->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtStatusItem::place() {
    placed = true;
    if (item.publish())
        item.announce();
    update();
    const bool available = iconPlaced();
    if (!available && !noTrayNoticeShown && !noTrayCheck.isActive())
        noTrayCheck.start();
    return available;
}

// Brings the two ways to a tray in line with the trays there are. With a
// StatusNotifierWatcher on the bus the item speaks D-Bus only: where the tray
// also takes XEmbed icons (XFCE, LXQt, KDE's proxy) a second icon would show.
void QtStatusItem::update() {
    if (!placed)
        return;
    showXEmbed(onX11 && !hosts.watcherPresent());
    if (iconPlaced()) {
        noTrayCheck.stop();
        xembedPoll.stop();
        if (notice)
            notice->close();
    }
}

void QtStatusItem::showXEmbed(bool show) {
    if (!show) {
        if (xembed)
            xembed->hide();
        return;
    }
    // Made only now, with no watcher on the bus: Qt settles at the first
    // QSystemTrayIcon of the process whether its icons go to D-Bus or to XEmbed.
    if (!xembed) {
        xembed = std::make_unique<QSystemTrayIcon>();
        xembed->setToolTip(toolTip);
        xembed->setContextMenu(menu);
        if (shown)
            xembed->setIcon(QIcon(QPixmap::fromImage(shown->picture)));
        // An XEmbed tray sends a left click as an activation, not as a menu
        // request; the menu is the item's only interface, so open it for both.
        connect(xembed.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && xembed)
                popUpMenu(xembed->geometry());
        });
    }
    // Qt shows no icon without a picture: it waits for the first.
    if (shown && !xembed->isVisible())
        xembed->show();
}

void QtStatusItem::popUpMenu(const QRect& icon) {
    if (!menu || menu->isVisible())
        return;
    // A menu without a parent window cannot be placed on Wayland: it would
    // open as a window of its own. There the tray draws the exported menu.
    if (!onX11)
        return;
    const QRect at = icon.isValid() ? icon : QRect(QCursor::pos(), QSize(1, 1));
    const QScreen* screen = QGuiApplication::screenAt(at.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    menu->popup(menuPosition(at, menu->sizeHint(), screen->geometry()));
}

void QtStatusItem::checkForTray() {
    if (!placed || noTrayNoticeShown || iconPlaced())
        return;
    noTrayNoticeShown = true;
    notice = showNoTrayNotice();
    if (onX11)
        xembedPoll.start();
}

void QtStatusItem::setImage(StatusImagePtr image) {
    shown = std::move(image);
    if (!shown)
        return;
    item.setPicture(shown->picture);
    if (xembed)
        xembed->setIcon(QIcon(QPixmap::fromImage(shown->picture)));
    // The XEmbed icon waits for its first picture. Later pictures (one a
    // second before the alarm) need no look at the trays.
    if (!xembed || !xembed->isVisible())
        update();
}

void QtStatusItem::setToolTip(const QString& title, const QString& description) {
    // An XEmbed tool tip is one text: the description goes on a second line.
    toolTip = description.isEmpty() ? title : title + QLatin1Char('\n') + description;
    item.setToolTip(title, description);
    if (xembed)
        xembed->setToolTip(toolTip);
}

void QtStatusItem::setMenu(QMenu* newMenu) {
    menu = newMenu;
    item.setMenu(newMenu);
    if (xembed)
        xembed->setContextMenu(newMenu);
}

void QtStatusItem::close() {
    // A program on its way out has nothing left to explain.
    placed = false;
    noTrayCheck.stop();
    xembedPoll.stop();
    item.withdraw();
    if (xembed)
        xembed->hide();
}

} // namespace platform
