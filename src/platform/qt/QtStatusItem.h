#pragma once

#include "platform/StatusItem.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <chrono>
#include <functional>

namespace platform {

// The status item on QSystemTrayIcon: the XEmbed tray or, where a
// StatusNotifierWatcher runs, a StatusNotifierItem over D-Bus.
//
// Where no tray turns up within `noTrayPatience` of place(), the user is told
// once why there is no icon; the item keeps waiting and docks when a tray starts.
class QtStatusItem : public QObject, public StatusItem {
    Q_OBJECT
public:
    // At login the tray host may start a few seconds after us.
    static constexpr std::chrono::milliseconds defaultNoTrayPatience{10000};

    explicit QtStatusItem(std::chrono::milliseconds noTrayPatience = defaultNoTrayPatience,
                          std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable);
    ~QtStatusItem() override;

    bool place() override;
    void setImage(StatusImagePtr image) override;
    StatusImagePtr image() const override { return shown; }
    void setEnabled(bool enabled) override { isEnabled = enabled; }
    bool enabled() const override { return isEnabled; }
    void setToolTip(const QString& text) override { tray.setToolTip(text); }
    // Qt draws the item highlighted while its menu is open by itself.
    void setHighlightMode(bool) override {}
    void setMenu(QMenu* menu) override;
    void close() override;

private:
    void checkForTray();

    QSystemTrayIcon tray;
    QTimer noTrayCheck;
    std::function<bool()> trayAvailable;
    bool noTrayNoticeShown = false;
    StatusImagePtr shown;
    QPointer<QMenu> menu;
    bool isEnabled = true;
    bool placed = false;
};

class QtStatusItemFactory : public StatusItemFactory {
public:
    std::unique_ptr<StatusItem> createStatusItem() override { return std::make_unique<QtStatusItem>(); }
};

} // namespace platform
