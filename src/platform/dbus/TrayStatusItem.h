#pragma once

#include "platform/StatusItem.h"
#include "platform/dbus/StatusNotifierItem.h"
#include "platform/dbus/TrayHosts.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

class QMessageBox;
class QSystemTrayIcon;

namespace platform {

// The status item in whichever tray the desktop has, and in the next one
// when the tray restarts or a new one starts after the program:
// - a StatusNotifierItem over D-Bus (KDE, XFCE, LXQt, waybar on sway, GNOME
//   with the AppIndicator extension), the tray drawing the exported menu;
// - QSystemTrayIcon's XEmbed icon on X11, while no StatusNotifierWatcher
//   runs (trayer, stalonetray and other plain trays).
// Qt's own QSystemTrayIcon cannot serve the first: Qt 6.4 decides once per
// process whether a D-Bus tray exists and never looks again, so a tray that
// starts after the program never gets the icon, and on Wayland nothing at all.
//
// Where no tray shows the icon within `noTrayPatience` of place(), the user
// is told once why; the notice goes away by itself once the icon is placed.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT
public:
    // At login the tray may start a few seconds after us.
    static constexpr std::chrono::milliseconds defaultNoTrayPatience{10000};

    explicit TrayStatusItem(QDBusConnection bus = QDBusConnection::sessionBus(),
                            std::chrono::milliseconds noTrayPatience = defaultNoTrayPatience);
    ~TrayStatusItem() override;

    bool place() override;
    void setImage(StatusImagePtr image) override;
    StatusImagePtr image() const override { return shown; }
    void setEnabled(bool enabled) override { isEnabled = enabled; }
    bool enabled() const override { return isEnabled; }
    void setToolTip(const QString& title, const QString& description = QString()) override;
    // StatusNotifierItem trays draw the highlight themselves; the XEmbed icon
    // is the program's own picture, drawn highlighted here while the menu is open.
    void setHighlightMode(bool on) override;
    void setAttention(bool on) override { item.setAttention(on); }
    void setMenu(QMenu* menu) override;
    void close() override;

    // A tray shows the icon now.
    bool iconPlaced() const;
    // The picture the XEmbed icon shows now, or would show were there an XEmbed tray.
    QImage xembedPicture() const;

private:
    void update();
    void showXEmbed(bool show);
    void checkForTray();
    void popUpMenu(const QRect& icon);
    void menuShown(bool open);
    void showXEmbedPicture();

    dbus::TrayHosts hosts;
    dbus::StatusNotifierItem item;
    std::unique_ptr<QSystemTrayIcon> xembed;
    const bool onX11;
    QTimer noTrayCheck;
    // While the notice is up: an XEmbed tray sends no word when it starts.
    QTimer xembedPoll;
    QPointer<QMessageBox> notice;
    bool noTrayNoticeShown = false;
    StatusImagePtr shown;
    QString toolTip;
    QPointer<QMenu> menu;
    bool isEnabled = true;
    bool placed = false;
    bool highlightMode = false;
    bool menuOpen = false;
};

// `picture` on the highlight colour, as a tray draws an icon whose menu is open.
QImage highlightedPicture(const QImage& picture, const QColor& highlight);

class TrayStatusItemFactory : public StatusItemFactory {
public:
    std::unique_ptr<StatusItem> createStatusItem() override { return std::make_unique<TrayStatusItem>(); }
};

} // namespace platform
