#include "core/App.h"
#include "core/RoutineTrace.h"
#include "core/Version.h"
#include "platform/ErrorOutput.h"
#include "platform/Files.h"
#include "prefs/PrefsFormat.h"

#include <cstdio>

void App::PrefsWrite() {
    TW_ROUTINE_OF(App, PrefsWrite, "%void()");
    const QDateTime now = plat.clock->now();

    if (prefsfile.isEmpty() || !plat.files->makeFolderFor(prefsfile)) {
        errorMsg(QStringLiteral("Unable to write preferences!"));
        return;
    }

    const QString nl = lf;
    QString text;
    text += prefsname + nl;
    text += QStringLiteral("-----------------") + cr + nl;
    text += QStringLiteral("Version: ") + QString::fromLatin1(version::shortVersion) + nl;
    text += QStringLiteral("Visits: ") + QString::number(pVisits) + nl;
    text += QStringLiteral("Last: ") + QString::number(now.date().day()) + QLatin1Char('.') +
            QString::number(now.date().month()) + QLatin1Char('.') + QString::number(now.date().year()) +
            QLatin1Char(',') + twoDigits(now.time().hour()) + QLatin1Char(':') + twoDigits(now.time().minute()) + nl;
    // The fields keep their values; only the written text is pulled onto the screen.
    text += QStringLiteral("Windows: ") + getWindowCorners(QStringLiteral("WA"), wat, wal, wah, waw) + nl;
    text += QStringLiteral("Time: ") + twoDigits(pHour) + QLatin1Char(':') + twoDigits(pMinute) + nl;
    if (pSound.isEmpty())
        pSound = QStringLiteral("Beep");
    text += QStringLiteral("Sound: ") + pSound + nl;
    text += QStringLiteral("Snooze: ") + QString::number(pSnooze) + nl;
    text += QStringLiteral("/*") + nl;

    // The whole new file, or the last complete one untouched: a write cut
    // short or failing (a full disk) never leaves a damaged file behind.
    const QString failure = plat.files->replaceFile(prefsfile, encodePrefsText(text));
    if (!failure.isEmpty()) {
        // The box says that it failed; the terminal also says why, with the
        // path (from the environment) escaped like every other outside value.
        std::fprintf(stderr, "Tockwell: cannot write %s: %s\n", qPrintable(platform::escapedForTerminal(prefsfile)),
                     qPrintable(failure));
        errorMsg(QStringLiteral("Unable to write preferences!"));
    }
}
