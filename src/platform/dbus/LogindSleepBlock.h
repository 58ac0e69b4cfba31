#pragma once

#include "platform/SleepBlock.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;

namespace platform {

// A logind inhibitor lock ("idle:sleep", mode "block"): logind refuses to
// suspend, and the desktop to idle into it, while the descriptor it hands out
// is open. Asked without waiting for the answer, so that the ring does not
// wait for logind. Without a system bus or logind it does nothing, and says nothing.
class LogindSleepBlock : public QObject, public SleepBlock {
    Q_OBJECT
public:
    // On the system bus, reached at the first hold.
    LogindSleepBlock();
    // On the given bus.
    explicit LogindSleepBlock(const QDBusConnection& bus);
    ~LogindSleepBlock() override;

    void hold() override;
    void release() override;
    // Whether logind's lock is held now (its answer has come).
    bool held() const { return lock.isValid(); }

private:
    void answered(QDBusPendingCallWatcher* call);

    std::optional<QDBusConnection> bus;
    bool wanted = false;
    QDBusPendingCallWatcher* asking = nullptr;
    QDBusUnixFileDescriptor lock;
};

} // namespace platform
