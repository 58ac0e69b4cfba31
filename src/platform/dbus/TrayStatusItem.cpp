#include "platform/dbus/TrayStatusItem.h"

#include "core/Names.h"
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

TrayStatusItem::TrayStatusItem(QDBusConnection bus, std::chrono::milliseconds noTrayPatience)
    : hosts(bus), item(bus, QStringLiteral("tockwell"), QString::fromLatin1(names::productName)),
      onX11(QGuiApplication::platformName() == QLatin1String("xcb")) {
    connect(&hosts, &dbus::TrayHosts::watcherStarted, &item, &dbus::StatusNotifierItem::announce);
    connect(&hosts, &dbus::TrayHosts::changed, this, &TrayStatusItem::update);
    // A tray that does not honour ItemIsMenu asks for the menu at the click.
    connect(&item, &dbus::StatusNotifierItem::menuRequested, this,
            [this](QPoint where) { popUpMenu(QRect(where, QSize(1, 1))); });
    noTrayCheck.setSingleShot(true);
    noTrayCheck.setInterval(noTrayPatience);
    connect(&noTrayCheck, &QTimer::timeout, this, &TrayStatusItem::checkForTray);
    xembedPoll.setInterval(xembedPollInterval);
    connect(&xembedPoll, &QTimer::timeout, this, &TrayStatusItem::update);
}

TrayStatusItem::~TrayStatusItem() = default;

bool TrayStatusItem::iconPlaced() const {
    if (!placed)
        return false;
    if (hosts.hostRegistered())
        return true;
    return xembed && xembed->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayStatusItem::place() {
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
void TrayStatusItem::update() {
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

void TrayStatusItem::showXEmbed(bool show) {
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

void TrayStatusItem::popUpMenu(const QRect& icon) {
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

void TrayStatusItem::checkForTray() {
    if (!placed || noTrayNoticeShown || iconPlaced())
        return;
    noTrayNoticeShown = true;
    notice = showNoTrayNotice();
    if (onX11)
        xembedPoll.start();
}

void TrayStatusItem::setImage(StatusImagePtr image) {
    shown = std::move(image);
    if (!shown)
        return;
    item.setImage(*shown);
    if (xembed)
        xembed->setIcon(QIcon(QPixmap::fromImage(shown->picture)));
    // The XEmbed icon waits for its first picture. Later pictures (one a
    // second before the alarm) need no look at the trays.
    if (!xembed || !xembed->isVisible())
        update();
}

void TrayStatusItem::setToolTip(const QString& title, const QString& description) {
    // An XEmbed tool tip is one text: the description goes on a second line.
    toolTip = description.isEmpty() ? title : title + QLatin1Char('\n') + description;
    item.setToolTip(title, description);
    if (xembed)
        xembed->setToolTip(toolTip);
}

void TrayStatusItem::setMenu(QMenu* newMenu) {
    menu = newMenu;
    item.setMenu(newMenu);
    if (xembed)
        xembed->setContextMenu(newMenu);
}

void TrayStatusItem::close() {
    // A program on its way out has nothing left to explain.
    placed = false;
    noTrayCheck.stop();
    xembedPoll.stop();
    item.withdraw();
    if (xembed)
        xembed->hide();
}

} // namespace platform
