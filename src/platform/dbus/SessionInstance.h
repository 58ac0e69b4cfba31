#pragma once

#include "core/Names.h"

#include <QDBusConnection>
#include <QLockFile>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// One alarm clock per user session: two would show two icons, ring together
// and overwrite each other's preferences. The first start claims the session;
// a later one hands over to it (the running one brings up its settings
// window) and ends. Only an answer proves a running alarm clock: a holder of
// the claim that does not answer (frozen, or another program on the bus name)
// lets the later start run all the same, as running twice is better than not
// running at all.
//
// Where there is a session bus the claim is the bus name below, which the bus
// frees when its owner ends however it ends. Without one it is a lock file and
// a named pipe beside it in the user's runtime folder, both named after the
// display; a later start writes its request into the pipe. A lock left by a
// killed process is recognised by its process id and taken over.
class SessionInstance : public QObject {
    Q_OBJECT
public:
    // The claim's name on the bus, the object that answers there and its interface.
    static constexpr const char* busName = names::appId;
    static constexpr const char* objectPath = names::appObjectPath;
    static constexpr const char* interfaceName = names::appId;

    // `runtimeFolder` and `display` name the fallback's files; empty: the
    // user's runtime folder and this session's display. `bus`: the session
    // bus when none is given.
    explicit SessionInstance(QString runtimeFolder = {}, QString display = {},
                             std::optional<QDBusConnection> bus = std::nullopt);
    ~SessionInstance() override;

    enum class Claim { First, HandedOver };
    // Claims the session. HandedOver: another instance holds it and has been
    // asked to show itself; this process should end.
    Claim claim();

    // What to do when a later start hands over to this one.
    void setShowRequested(std::function<void()> callback) { showRequested = std::move(callback); }

    // How long a later start waits for the holder's answer; for tests.
    void setHandOverPatience(int milliseconds) { patienceMs = milliseconds; }

public Q_SLOTS:
    // Called over the bus by a later start.
    Q_SCRIPTABLE void Show();

private:
    std::optional<Claim> claimBus();
    Claim claimLock();
    // Without a pipe, later starts find the lock but no answer: they start all the same.
    void listen(const QString& pipePath);
    void answerPipe();

    QString runtimeFolder;
    QString display;
    QDBusConnection bus;
    int patienceMs;
    bool holdsBusName = false;
    std::unique_ptr<QLockFile> lock;
    int pipeReader = -1;
    int pipeKeeper = -1; // a writer of our own, so the pipe never reads as ended
    std::unique_ptr<QSocketNotifier> pipeNotifier;
    QByteArray pipeInput;
    std::function<void()> showRequested;
};

} // namespace platform
