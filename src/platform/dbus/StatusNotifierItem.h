#pragma once

#include "platform/StatusItem.h"
#include "platform/dbus/DBusTypes.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QImage>
#include <QObject>
#include <QPoint>

#include <memory>
#include <optional>

class QMenu;

namespace platform::dbus {

class MenuExporter;

// The program's icon as a StatusNotifierItem: the tray protocol of KDE,
// XFCE, LXQt, waybar and GNOME's AppIndicator extension, on X11 and Wayland
// alike. The item is published on the bus by publish() and made known to
// whichever StatusNotifierWatcher runs by announce(), again each time a
// watcher starts. ItemIsMenu asks the tray to open the exported menu on a
// left click, beside the icon, as it does on a right click.
//
// Not every tray honours ItemIsMenu: KDE Plasma and LXQt send Activate on a
// left click. Where the program can open its own menu it does so; where it
// cannot (Wayland), Activate answers with an error, on which Plasma opens the
// exported menu itself and GNOME's extension stops asking.
class StatusNotifierItem : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ noName)
    // Some trays read the theme path even when the item sends its pixels.
    Q_PROPERTY(QString IconThemePath READ noName)
    Q_PROPERTY(QList<platform::dbus::IconPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(QList<platform::dbus::IconPixmap> OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ noName)
    // The same picture: hosts show the attention icon instead of the icon
    // while the status asks for attention, and an empty one would leave a gap.
    Q_PROPERTY(QList<platform::dbus::IconPixmap> AttentionIconPixmap READ iconPixmap)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(platform::dbus::ItemToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menuPath)
public:
    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr const char* menuObjectPath = "/StatusNotifierItem/Menu";

    StatusNotifierItem(QDBusConnection bus, const QString& id, const QString& title, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Puts the item and its menu on the bus; false when the bus refused.
    bool publish();
    // Asks the running StatusNotifierWatcher, if any, to show the item.
    void announce();
    // Takes the item off the bus; the tray drops the icon.
    void withdraw();
    QString serviceName() const { return service; }

    void setImage(const StatusImage& image);
    void setToolTip(const QString& title, const QString& description = QString());
    void setMenu(QMenu* menu);
    // Whether Activate may ask the program to open its own menu at the click;
    // when not, Activate answers an error so that the tray opens the exported one.
    void setOwnMenu(bool canShow) { ownMenu = canShow; }
    // "NeedsAttention" instead of "Active": the tray marks the icon.
    void setAttention(bool on);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return itemId; }
    QString title() const { return itemTitle; }
    QString status() const;
    int windowId() const { return 0; }
    QString noName() const { return {}; }
    IconPixmapList iconPixmap() const;
    IconPixmapList noPixmap() const { return {}; }
    ItemToolTip toolTip() const { return {QString(), {}, toolTipText, toolTipDescription}; }
    bool itemIsMenu() const { return true; }
    QDBusObjectPath menuPath() const;

public Q_SLOTS:
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString& status);
    // A tray that ignores ItemIsMenu asks for the menu at a point of the screen.
    void menuRequested(QPoint where);

private Q_SLOTS:
    void dropped(const QString& name);

private:
    void announceAttempt(int attempt, quint64 announcement);

    QDBusConnection bus;
    QString itemId;
    QString itemTitle;
    QString toolTipText;
    QString toolTipDescription;
    QString service;
    QImage picture;
    std::optional<StatusImage::Kind> pictureKind; // none before the first picture
    // Scaled when a tray first asks for them: with no tray on the bus they
    // are never needed.
    mutable std::optional<IconPixmapList> pixmaps;
    std::unique_ptr<MenuExporter> menuExporter;
    bool isPublished = false;
    bool ownMenu = false;
    bool attention = false;
    quint64 announcements = 0; // a newer announcement ends the retries of an older one
    bool ownsName = false;
    int reannouncements = 0; // since publish(): a host that keeps dropping the item is let be
};

} // namespace platform::dbus
