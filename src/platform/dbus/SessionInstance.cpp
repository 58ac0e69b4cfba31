#include "platform/dbus/SessionInstance.h"

#include "platform/ErrorOutput.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A running instance answers within milliseconds; one that is busy starting
// up (it holds the claim but does not listen yet) within a second or two.
constexpr int handOverPatienceMs = 3000;

const QByteArray showRequest = QByteArrayLiteral("show\n");

// The session a fallback claim belongs to: the display, as it is the one
// thing two desktop sessions of one user never share.
QString sessionDisplay() {
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = qEnvironmentVariable("DISPLAY");
    if (name.isEmpty())
        name = QStringLiteral("none");
    return name;
}

} // namespace

SessionInstance::SessionInstance(QString folder, QString displayName, std::optional<QDBusConnection> busGiven)
    : runtimeFolder(std::move(folder)), display(std::move(displayName)),
      bus(busGiven ? *busGiven : QDBusConnection::sessionBus()), patienceMs(handOverPatienceMs) {
    if (runtimeFolder.isEmpty())
        runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (display.isEmpty())
        display = sessionDisplay();
    // Only letters, digits and a few marks in a file name taken from the
    // environment. By hand: a regular expression here costs half a megabyte
    // of memory and a millisecond at every start.
    for (QChar& c : display) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' ||
                          u == '_' || u == '-';
        if (!kept)
            c = QLatin1Char('_');
    }
}

SessionInstance::~SessionInstance() {
    pipeNotifier.reset();
    if (pipeReader >= 0)
        ::close(pipeReader);
    if (pipeKeeper >= 0)
        ::close(pipeKeeper);
    if (holdsBusName) {
        bus.unregisterService(QString::fromLatin1(busName));
        bus.unregisterObject(QString::fromLatin1(objectPath));
    }
}

SessionInstance::Claim SessionInstance::claim() {
    if (const auto claimed = claimBus())
        return *claimed;
    return claimLock();
}

std::optional<SessionInstance::Claim> SessionInstance::claimBus() {
    if (!bus.isConnected() || !bus.interface())
        return std::nullopt;
    // A second time only when the holder has ended meanwhile, leaving the name free.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The object first: a later start may call it the moment the name is ours.
        if (!bus.registerObject(QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName), this,
                                QDBusConnection::ExportScriptableSlots))
            return std::nullopt;
        const auto reply =
            bus.interface()->registerService(QString::fromLatin1(busName), QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            holdsBusName = true;
            return Claim::First;
        }
        bus.unregisterObject(QString::fromLatin1(objectPath));
        if (!reply.isValid()) {
            // A bus that refuses names altogether is no proof of another instance.
            return std::nullopt;
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(QString::fromLatin1(busName), QString::fromLatin1(objectPath),
                                           QString::fromLatin1(interfaceName), QStringLiteral("Show"));
        const QDBusMessage answer = bus.call(call, QDBus::Block, patienceMs);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return Claim::HandedOver;
        const QString error = answer.errorName();
        const bool holderGone = error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                                error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        if (holderGone && attempt == 0)
            continue;
        // Not an alarm clock that runs: no answer in time (a frozen process), or
        // an error (another program, or one without our object).
        qWarning().noquote() << QStringLiteral("Tockwell: %1 is held by a program that does not answer (%2); "
                                               "starting all the same")
                                    .arg(QString::fromLatin1(busName), escapedForTerminal(answer.errorMessage()));
        break;
    }
    // The lock file still lets later starts find this one.
    return std::nullopt;
}

SessionInstance::Claim SessionInstance::claimLock() {
    const QString base = QDir(runtimeFolder).filePath(QStringLiteral("tockwell-") + display);
    lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Stale only when its process is gone: an instance running for days
    // still holds the session.
    lock->setStaleLockTime(0);
    const QString pipePath = base + QStringLiteral(".pipe");
    if (lock->tryLock(0)) {
        listen(pipePath);
        return Claim::First;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        // An unusable runtime folder says nothing about other instances;
        // running twice is better than not running at all.
        return Claim::First;
    }
    // The holder may still be starting, before it reads the pipe: opening
    // for writing fails (ENXIO) until a reader is there.
    const QByteArray path = QFile::encodeName(pipePath);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < patienceMs) {
        const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            const bool sent =
                ::write(writer, showRequest.constData(), size_t(showRequest.size())) == ssize_t(showRequest.size());
            ::close(writer);
            if (sent)
                return Claim::HandedOver;
        }
        QThread::msleep(100);
    }
    qWarning().noquote() << QStringLiteral("Tockwell: another Tockwell holds this session (%1) but does not answer; "
                                           "starting all the same")
                                .arg(escapedForTerminal(lock->fileName()));
    return Claim::First;
}

void SessionInstance::listen(const QString& pipePath) {
    const QByteArray path = QFile::encodeName(pipePath);
    // A pipe left by a killed instance is used again, but only a pipe of our own.
    if (::mkfifo(path.constData(), 0600) != 0 && errno != EEXIST)
        return;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISFIFO(info.st_mode) || info.st_uid != ::getuid())
        return;
    pipeReader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    pipeKeeper = pipeReader < 0 ? -1 : ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipeReader < 0 || pipeKeeper < 0)
        return;
    pipeNotifier = std::make_unique<QSocketNotifier>(pipeReader, QSocketNotifier::Read);
    connect(pipeNotifier.get(), &QSocketNotifier::activated, this, &SessionInstance::answerPipe);
}

void SessionInstance::answerPipe() {
    char buffer[256];
    ssize_t got;
    while ((got = ::read(pipeReader, buffer, sizeof buffer)) > 0)
        pipeInput.append(buffer, got);
    // Only the one request is understood, a whole line at a time.
    qsizetype end;
    while ((end = pipeInput.indexOf('\n')) >= 0) {
        const bool show = pipeInput.left(end + 1) == showRequest;
        pipeInput.remove(0, end + 1);
        if (show)
            Show();
    }
    if (pipeInput.size() > 64)
        pipeInput.clear();
}

void SessionInstance::Show() {
    if (showRequested)
        showRequested();
}

} // namespace platform
