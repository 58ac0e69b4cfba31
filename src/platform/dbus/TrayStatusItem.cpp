#include "platform/dbus/TrayStatusItem.h"

#include "core/Names.h"
#include "platform/qt/MenuPlacement.h"
#include "platform/qt/NoTrayNotice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>

namespace platform {

namespace {
constexpr std::chrono::milliseconds xembedPollInterval{1000};
// How much of the highlight colour shows behind the picture: enough to see
// at a glance that the menu belongs to the icon, little enough that a dark
// picture stays legible on it.
constexpr int highlightAlpha = 110;
} // namespace

QImage highlightedPicture(const QImage& picture, const QColor& highlight) {
    if (picture.isNull())
        return picture;
    QImage drawn(picture.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(picture.devicePixelRatio());
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor behind = highlight;
    behind.setAlpha(highlightAlpha);
    const QRectF area(QPointF(0, 0), picture.deviceIndependentSize());
    const qreal corner = area.width() / 6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(behind);
    painter.drawRoundedRect(area, corner, corner);
    painter.drawImage(area, picture);
    painter.end();
    return drawn;
}

TrayStatusItem::TrayStatusItem(QDBusConnection bus, std::chrono::milliseconds noTrayPatience)
    : hosts(bus), item(bus, QStringLiteral("tockwell"), QString::fromLatin1(names::productName)),
      onX11(QGuiApplication::platformName() == QLatin1String("xcb")) {
    connect(&hosts, &dbus::TrayHosts::watcherStarted, &item, &dbus::StatusNotifierItem::announce);
    connect(&hosts, &dbus::TrayHosts::changed, this, &TrayStatusItem::update);
    // Only on X11 can a menu without a parent window be put beside the icon.
    // On Wayland it would open as a window of its own, wherever the
    // compositor likes; there the tray draws the exported menu.
    item.setOwnMenu(onX11);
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
        showXEmbedPicture();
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
    if (!menu || menu->isVisible() || !onX11)
        return;
    const QRect at = icon.isValid() ? icon : QRect(QCursor::pos(), QSize(1, 1));
    const QScreen* screen = QGuiApplication::screenAt(at.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available area leaves out the panels that reserve their strip:
    // the menu goes beside the panel, not over it.
    menu->popup(menuPosition(at, menu->sizeHint(), screen->geometry(), screen->availableGeometry()));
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
    showXEmbedPicture();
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

QImage TrayStatusItem::xembedPicture() const {
    if (!shown)
        return {};
    if (highlightMode && menuOpen)
        return highlightedPicture(shown->picture, QGuiApplication::palette().color(QPalette::Highlight));
    return shown->picture;
}

void TrayStatusItem::showXEmbedPicture() {
    if (xembed && shown)
        xembed->setIcon(QIcon(QPixmap::fromImage(xembedPicture())));
}

void TrayStatusItem::setHighlightMode(bool on) {
    highlightMode = on;
    showXEmbedPicture();
}

void TrayStatusItem::menuShown(bool open) {
    menuOpen = open;
    showXEmbedPicture();
}

void TrayStatusItem::setMenu(QMenu* newMenu) {
    if (menu)
        disconnect(menu, nullptr, this, nullptr);
    menuShown(false);
    menu = newMenu;
    // Both ways the menu opens on an XEmbed tray (our popup at a left click,
    // Qt's context menu at a right one) pass here, and every way it closes
    // (a pick, Escape, a click elsewhere) hides it.
    if (menu) {
        connect(menu, &QMenu::aboutToShow, this, [this] { menuShown(true); });
        connect(menu, &QMenu::aboutToHide, this, [this] { menuShown(false); });
    }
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
