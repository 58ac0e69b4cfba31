#pragma once

#include "platform/StatusItem.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

namespace platform {

// The status item on QSystemTrayIcon: the XEmbed tray or, where a
// StatusNotifierWatcher runs, a StatusNotifierItem over D-Bus.
class QtStatusItem : public QObject, public StatusItem {
    Q_OBJECT
public:
    QtStatusItem();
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
    void close() override { tray.hide(); }

private:
    QSystemTrayIcon tray;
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
