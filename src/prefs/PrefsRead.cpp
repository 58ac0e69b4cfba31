#include "core/App.h"
#include "core/RoutineTrace.h"
#include "platform/Files.h"
#include "prefs/PrefsFormat.h"

namespace {
// The file the program writes is about 150 bytes; one whose end marker is not
// within the first MiB is a damaged file, and the rest of it is never read.
constexpr qint64 longestPrefsFile = 1 << 20;
} // namespace

void App::PrefsRead() {
    TW_ROUTINE_OF(App, PrefsRead, "%void()");
    if (prefsfile.isEmpty() || !plat.files->exists(prefsfile)) {
        // First start: the file exists from now on, and the visit count marks it.
        pVisits = 1;
        PrefsWrite();
        return;
    }

    // A folder, a pipe or a device in the file's place is an error, never
    // waited on or read without end.
    const QByteArray bytes = plat.files->readRegularFile(prefsfile, longestPrefsFile).bytes;

    PrefsValues values{pVersion, pVisits, pLast, wat, wal, pHour, pMinute, pSound, pSnooze};
    const bool complete = readPrefsText(bytes, values);
    pVersion = values.pVersion;
    pVisits = values.pVisits;
    pLast = values.pLast;
    wat = values.wat;
    wal = values.wal;
    pHour = values.pHour;
    pMinute = values.pMinute;
    pSound = values.pSound;
    pSnooze = values.pSnooze;

    if (!complete) {
        // Gone, so that the next write creates a complete file.
        plat.files->remove(prefsfile);
        errorMsg(QStringLiteral("Preferences file is incomplete or corrupted...") + lf +
                 QStringLiteral("The default values are being used."));
    }
}
