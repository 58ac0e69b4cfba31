#pragma once

#include <QString>

#include <functional>

namespace platform {

// The desktop notification that goes with a ring, beside the ringing dialog.
// Notification servers show an urgent notification even over a full-screen
// program, where the dialog may stay hidden or without the keyboard; its
// buttons do what the dialog's buttons do. Without a notification server
// nothing is shown and nothing is reported.
class RingNotice {
public:
    struct Handlers {
        std::function<void()> stop;
        std::function<void()> snooze;
        // The user clicked the notification itself. `activationToken` is what the
        // server gave to bring a window forward for that click; empty when none.
        std::function<void(const QString& activationToken)> open;
    };

    virtual ~RingNotice() = default;
    // What the notification's buttons do; kept until replaced.
    virtual void setHandlers(Handlers handlers) = 0;
    // Shows the notification, or replaces the one shown: never two at once.
    // `withSnooze`: it offers Snooze besides Stop.
    virtual void show(const QString& summary, const QString& body, bool withSnooze) = 0;
    // Takes the notification away; nothing happens when none is shown.
    virtual void withdraw() = 0;
};

} // namespace platform
