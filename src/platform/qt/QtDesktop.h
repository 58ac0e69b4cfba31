/*
 * Desktop services on Qt: screen geometry, showing and activating windows, waiting until a shown
 * window is actually on the screen, and relaying appearance changes. As an event filter on the
 * whole application, it runs appearanceChanged on every application palette change.
 */
#pragma once

#include "platform/Desktop.h"

#include <QObject>

namespace platform {

class QtDesktop : public QObject, public Desktop {
    Q_OBJECT
public:
    // Installs the filter on qApp, so the application object must exist first.
    QtDesktop();
    QSize mainScreenSize() const override;
    QList<QRect> screens() const override;
    void activateWindow(QWidget* window, const QString& activationToken = QString()) override;
    void prepareWindow(QWidget* window) override;
    void afterShown(QWidget* window, std::function<void()> then) override;
    void setQuitOnLastWindowClosed(bool quit) override;
    void setAppearanceChanged(std::function<void()> callback) override { appearanceChanged = std::move(callback); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Replaced by each setAppearanceChanged call; while empty, palette changes are ignored.
    std::function<void()> appearanceChanged;
};

} // namespace platform
