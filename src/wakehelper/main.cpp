// The wake helper: arms the kernel's wake-from-suspend timer for programs of
// the active session's user that may not arm it themselves. Runs as its own
// system user with CAP_WAKE_ALARM alone, started by the system bus.
#include "wakehelper/WakeHelperNames.h"
#include "wakehelper/WakeService.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <sys/timerfd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int fd = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0)
        std::fprintf(stderr, "no wake timer: %s\n", std::strerror(errno));
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no system bus\n");
        return 1;
    }
    wakehelper::WakeService service(fd);
    if (!bus.registerObject(wakehelper::names::path, &service, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(wakehelper::names::service)) {
        std::fprintf(stderr, "cannot take the name %s\n", wakehelper::names::service.data());
        return 1;
    }
    return QCoreApplication::exec();
}
