#pragma once

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"

#include <QObject>

namespace platform {

class QtClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

class QtMessageBox : public MessageBox {
public:
    void show(const QString& text) override;
};

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
    void keepAfterExit() override;
};

class QtUrlOpener : public UrlOpener {
public:
    void open(const QString& address) override;
};

class QtProcess : public ProcessControl {
public:
    [[noreturn]] void exit(int code) override;
    void quit() override;
    void pause(double seconds) override;
};

class QtDesktop : public QObject, public Desktop {
    Q_OBJECT
public:
    QtDesktop();
    QSize mainScreenSize() const override;
    void bringAppToFront() override;
    void activateWindow(QWidget* window, const QString& activationToken = QString()) override;
    void setQuitOnLastWindowClosed(bool quit) override;
    void setAppearanceChanged(std::function<void()> callback) override { appearanceChanged = std::move(callback); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> appearanceChanged;
};

} // namespace platform
