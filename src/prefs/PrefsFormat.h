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

// The file's bytes as text and back, losing none. Well-formed UTF-8 is
// decoded as usual; every byte that is not part of well-formed UTF-8 becomes
// a lone low surrogate U+DC80 to U+DCFF, which no UTF-8 decodes to, and is
// written back as that same byte. So a value the program does not understand
// (a sound name typed in Latin-1, say) is kept byte for byte.
QString decodePrefsBytes(QByteArrayView bytes);
QByteArray encodePrefsText(QStringView text);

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
