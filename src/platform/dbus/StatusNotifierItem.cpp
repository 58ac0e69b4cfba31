#include "platform/dbus/StatusNotifierItem.h"

#include "platform/dbus/BusNames.h"
#include "platform/dbus/MenuExporter.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QMetaClassInfo>
#include <QTimer>

namespace platform::dbus {

namespace {
const QString watcherService = busnames::watcherService;
const QString watcherPath = busnames::watcherPath;
constexpr QDBusConnection::RegisterOptions exported = QDBusConnection::ExportScriptableSlots |
                                                      QDBusConnection::ExportScriptableSignals |
                                                      QDBusConnection::ExportScriptableProperties;
// Trays draw the icon at 16 to 48 pixels, more on high-resolution screens;
// each picks the size nearest to its own.
const QList<int> pixmapSizes{16, 22, 24, 32, 48, 64};
int itemsMade = 0;
// A refused announcement is tried again this often, this many times in all.
constexpr int announceRetryMs = 250;
constexpr int announceAttempts = 8;
// How often a host that dropped the live item is asked again to show it.
constexpr int reannounceLimit = 5;
} // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, const QString& id, const QString& title, QObject* parent)
    : QObject(parent), bus(std::move(bus)), itemId(id), itemTitle(title),
      menuExporter(std::make_unique<MenuExporter>()) {
    registerTypes();
    // The name trays expect: the item's interface, then one number per item, unique on the bus.
    const QMetaObject& meta = staticMetaObject;
    const QString itemInterface = QString::fromLatin1(meta.classInfo(meta.indexOfClassInfo("D-Bus Interface")).value());
    service = QStringLiteral("%1-%2-%3").arg(itemInterface).arg(QCoreApplication::applicationPid()).arg(++itemsMade);
    // GNOME's AppIndicator extension now and then fails while setting up its
    // view of a new item, though every property reads fine ("Argument two
    // may not be null" in the shell's log, about one start in ten), and then
    // unregisters the item while the item lives on: the icon would never
    // show. A watcher that does this is asked again, as a new tray is.
    this->bus.connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierItemUnregistered"),
                      this, SLOT(dropped(QString)));
}

StatusNotifierItem::~StatusNotifierItem() {
    withdraw();
}

QDBusObjectPath StatusNotifierItem::menuPath() const {
    return QDBusObjectPath(QLatin1String(menuObjectPath));
}

bool StatusNotifierItem::publish() {
    if (isPublished)
        return true;
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QLatin1String(itemPath), this, exported))
        return false;
    if (!bus.registerObject(QLatin1String(menuObjectPath), menuExporter.get(), exported)) {
        bus.unregisterObject(QLatin1String(itemPath));
        return false;
    }
    // A watcher takes the unique connection name as well, should another
    // process hold ours (it cannot, short of a reused process id).
    ownsName = bus.registerService(service);
    if (!ownsName)
        service = bus.baseService();
    isPublished = true;
    reannouncements = 0;
    return true;
}

void StatusNotifierItem::announce() {
    announceAttempt(1, ++announcements);
}

void StatusNotifierItem::announceAttempt(int attempt, quint64 announcement) {
    if (!isPublished || announcement != announcements)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    // By the connection's unique name, not the item's well-known one: GNOME's
    // AppIndicator extension watches a well-known name, and when that watch's
    // first report lands after it has read the item, it forgets the item's Id
    // and Menu, fails to read them back ("Argument two may not be null") and
    // drops the item. Every watcher takes a unique name as well.
    call << bus.baseService();
    call.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, attempt, announcement](QDBusPendingCallWatcher* answered) {
                answered->deleteLater();
                // Without a watcher there is no one to tell, and the next
                // watcher to start is told again. A watcher that has just
                // taken its name may not serve it yet: ask it again shortly.
                if (!answered->isError() || attempt >= announceAttempts)
                    return;
                QTimer::singleShot(announceRetryMs, this,
                                   [this, attempt, announcement] { announceAttempt(attempt + 1, announcement); });
            });
}

void StatusNotifierItem::dropped(const QString& name) {
    // Watchers name an item by what it registered with, or by its
    // connection and object path.
    const auto names = [&name](const QString& item) {
        return name == item || name.startsWith(item + QLatin1Char('/')) || name.startsWith(item + QLatin1Char('@'));
    };
    const bool ours = names(service) || names(bus.baseService());
    if (!isPublished || !ours || reannouncements >= reannounceLimit)
        return;
    ++reannouncements;
    const quint64 announcement = ++announcements;
    QTimer::singleShot(announceRetryMs, this, [this, announcement] { announceAttempt(1, announcement); });
}

void StatusNotifierItem::withdraw() {
    if (!isPublished)
        return;
    bus.unregisterObject(QLatin1String(menuObjectPath));
    bus.unregisterObject(QLatin1String(itemPath));
    if (ownsName)
        bus.unregisterService(service);
    ownsName = false;
    isPublished = false;
}

void StatusNotifierItem::setImage(const StatusImage& image) {
    // The alarm check puts the same icon up every second; only a new one is
    // worth a round trip to the tray.
    if (!image.picture.isNull() && image.kind == pictureKind)
        return;
    pictureKind = image.kind;
    picture = image.picture;
    pixmaps.reset();
    Q_EMIT NewIcon();
    // The attention picture is the picture itself. A tray that keeps the one
    // it fetched before (LXQt's fetches it when the item appears) would show
    // that old picture once the ring asks for attention, so it is told anew
    // whether or not the alarm rings now.
    Q_EMIT NewAttentionIcon();
}

QString StatusNotifierItem::status() const {
    return attention ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
}

void StatusNotifierItem::setAttention(bool on) {
    if (on == attention)
        return;
    attention = on;
    Q_EMIT NewStatus(status());
}

IconPixmapList StatusNotifierItem::iconPixmap() const {
    if (!pixmaps)
        pixmaps = iconPixmaps(picture, pixmapSizes);
    return *pixmaps;
}

void StatusNotifierItem::setToolTip(const QString& text, const QString& description) {
    if (text == toolTipText && description == toolTipDescription)
        return;
    toolTipText = text;
    toolTipDescription = description;
    Q_EMIT NewToolTip();
}

void StatusNotifierItem::setMenu(QMenu* newMenu) {
    menuExporter->setMenu(newMenu);
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    Q_EMIT menuRequested(QPoint(x, y));
}

void StatusNotifierItem::Activate(int x, int y) {
    if (!ownMenu) {
        // UnknownMethod rather than any other error: GNOME's extension then
        // takes the item for one without activation and opens the menu at the
        // first click instead of logging a failure at each double click.
        if (calledFromDBus())
            sendErrorReply(
                QDBusError::UnknownMethod,
                QStringLiteral("The program cannot open its menu here; the exported menu is the one to show."));
        return;
    }
    Q_EMIT menuRequested(QPoint(x, y));
}

void StatusNotifierItem::SecondaryActivate(int, int) {}

void StatusNotifierItem::Scroll(int, const QString&) {}

} // namespace platform::dbus
