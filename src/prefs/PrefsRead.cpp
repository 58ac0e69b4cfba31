#include "core/App.h"
#include "core/Errors.h"
#include "core/RoutineTrace.h"
#include "prefs/PrefsFormat.h"

#include <QFile>
#include <QFileInfo>

void App::PrefsRead() {
    TW_ROUTINE("App.PrefsRead%void()");
    if (prefsfile.isEmpty() || !QFileInfo::exists(prefsfile)) {
        // First start: the file exists from now on, and the visit count marks it.
        pVisits = 1;
        PrefsWrite();
        return;
    }

    QFile file(prefsfile);
    if (QFileInfo(prefsfile).isDir() || !file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("cannot open %1: %2").arg(prefsfile, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("cannot read %1: %2").arg(prefsfile, file.errorString()));
    file.close();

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
        QFile::remove(prefsfile);
        errorMsg(QStringLiteral("Preferences file is incomplete or corrupted...") + lf +
                 QStringLiteral("The default values are being used."));
    }
}
