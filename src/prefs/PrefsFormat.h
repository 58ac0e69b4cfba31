#pragma once

#include <QByteArray>
#include <QString>

// The settings the preferences file carries, as read from it.
struct PrefsValues {
    QString pVersion;
    qint64 pVisits = 0;
    QString pLast;
    qint64 wat = 0;
    qint64 wal = 0;
    qint64 pHour = 0;
    qint64 pMinute = 0;
    QString pSound;
    qint64 pSnooze = 0;
};

// Reads the lines of a preferences file into `values`, each recognised line
// overriding what came before. Returns false when the file ends before its
// end marker "/*"; the lines before the last one are applied all the same.
bool readPrefsText(const QByteArray& bytes, PrefsValues& values);

// Top and left of the settings window from the position text of a "Windows" line.
struct WindowCorners {
    qint64 top = 0;
    qint64 left = 0;
};
WindowCorners parseWindowCorners(const QString& value);
