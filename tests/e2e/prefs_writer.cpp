// The writing process of the crash test: writes the preferences file again
// and again until it is killed, write number FIRST, FIRST + 1 and so on (see
// PrefsVersions.h). PROGRESS, a file of eight bytes mapped into memory, tells
// the test how far it got when it was killed: 2k + 1 while the write k of
// this process runs, 2k + 2 once it is done. Prints "writing" before the first.
//
//   prefs_writer FOLDER PROGRESS FIRST
#include "core/App.h"
#include "e2e/PrefsVersions.h"
#include "support/Fakes.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: prefs_writer FOLDER PROGRESS FIRST\n");
        return 2;
    }
    const int fd = ::open(argv[2], O_RDWR | O_CREAT, 0644);
    void* mapped = fd < 0 || ::ftruncate(fd, sizeof(quint64)) != 0
                       ? MAP_FAILED
                       : ::mmap(nullptr, sizeof(quint64), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        std::perror(argv[2]);
        return 2;
    }
    // Stores to a shared mapping outlive a SIGKILL; volatile keeps each one where it is written.
    volatile quint64* progress = static_cast<quint64*>(mapped);
    *progress = 0;
    const quint64 first = std::strtoull(argv[3], nullptr, 10);

    FakePlatform fakes(QDateTime(QDate(2024, 3, 5), QTime(7, 9, 0)));
    fakes.environment.preferences = QString::fromLocal8Bit(argv[1]);
    App app(fakes.bundle());
    app.App1Definitions();

    std::puts("writing");
    std::fflush(stdout);
    try {
        for (quint64 k = 0;; ++k) {
            const quint64 n = first + k;
            const PrefsVersion& version = prefsVersions[n % 2];
            app.pVisits = qint64(n);
            app.wat = version.top;
            app.wal = version.left;
            app.pHour = version.hour;
            app.pMinute = version.minute;
            app.pSound = QString::fromLatin1(version.sound);
            app.pSnooze = version.snooze;
            *progress = 2 * k + 1;
            app.PrefsWrite();
            *progress = 2 * k + 2;
        }
    } catch (...) {
        // A failed write reports itself fatally, which the fakes turn into an exception.
        std::fprintf(stderr, "the write failed: %s\n", qPrintable(fakes.messageBox.shown.join(QLatin1Char('\n'))));
        return 1;
    }
}
