#pragma once

#include <QImage>
#include <QString>

#include <memory>

class QMenu;

namespace platform {

// An image for the status item: one of the program's icons. Images of one
// kind show the same picture, so the kind tells them apart without a look at
// the pixels.
struct StatusImage {
    enum class Kind { BlackIdle, Green, Orange, Red, BlackRinging };
    Kind kind = Kind::BlackIdle;
    QImage picture;
};
using StatusImagePtr = std::shared_ptr<const StatusImage>;

// The program's icon in the desktop's status bar (system tray).
class StatusItem {
public:
    virtual ~StatusItem() = default;
    // Places the item in the status bar; returns false when the desktop refused it.
    virtual bool place() = 0;
    virtual void setImage(StatusImagePtr image) = 0;
    virtual StatusImagePtr image() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    // The tool tip: a title and, below it, a description (the state).
    virtual void setToolTip(const QString& title, const QString& description = QString()) = 0;
    // Whether the item is drawn highlighted while its menu is open.
    virtual void setHighlightMode(bool on) = 0;
    // Asks the desktop to mark the item while something waits for the user
    // (the alarm rings); off again once it is answered.
    virtual void setAttention(bool on) = 0;
    // The drop-down menu; the item does not own it.
    virtual void setMenu(QMenu* menu) = 0;
    // Removes the item from the status bar.
    virtual void close() = 0;
};

class StatusItemFactory {
public:
    virtual ~StatusItemFactory() = default;
    virtual std::unique_ptr<StatusItem> createStatusItem() = 0;
};

} // namespace platform
