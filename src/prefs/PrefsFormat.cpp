#include "prefs/PrefsFormat.h"

#include "core/TextForms.h"

namespace {

// A stored value outside its range would later be used as a row index and
// arm an alarm that can never ring; it reads as 0, like a missing number.
qint64 within(qint64 value, qint64 highest) {
    return value >= 0 && value <= highest ? value : 0;
}

void applyLine(const QString& line, PrefsValues& values) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const QString key = colon < 0 ? QString() : line.left(colon);
    // The value starts at the second character after the colon, skipping the
    // one blank whatever it is.
    const QString value = colon < 0 ? QString() : line.mid(colon + 2);
    const auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };

    if (is("Version")) {
        values.pVersion = value;
    } else if (is("Visits")) {
        values.pVisits = cutToInteger(numberTextBeginsWith(value) + 1);
    } else if (is("Last")) {
        values.pLast = value;
    } else if (is("Windows")) {
        const WindowCorners corners = parseWindowCorners(value);
        values.wat = corners.top;
        values.wal = corners.left;
    } else if (is("Time")) {
        values.pHour = within(integerTextBeginsWith(QStringView(value).left(2)), 23);
        values.pMinute = within(integerTextBeginsWith(QStringView(value).right(2)), 59);
    } else if (is("Sound")) {
        values.pSound = value;
    } else if (is("Snooze")) {
        values.pSnooze = within(integerTextBeginsWith(value), 15);
    }
}

} // namespace

bool readPrefsText(const QByteArray& bytes, PrefsValues& values) {
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    // Every file has at least one line, even an empty one.
    do {
        qsizetype end = pos;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QString line = QString::fromUtf8(bytes.constData() + pos, end - pos);
        // CR, LF and CR LF each end one line.
        if (end < size)
            pos = (bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') ? end + 2 : end + 1;
        else
            pos = size;

        if (line == QLatin1String("/*"))
            return true;
        if (pos >= size)
            return false;
        applyLine(line, values);
    } while (true);
}

WindowCorners parseWindowCorners(const QString& value) {
    // p is the 1-based position of "WA", or 0 when there is none; the top
    // takes the four characters from position p + 2, the left those from p + 6.
    const qsizetype p = value.indexOf(QLatin1String("WA"), 0, Qt::CaseInsensitive) + 1;
    return {integerTextBeginsWith(QStringView(value).mid(p + 1).left(4)),
            integerTextBeginsWith(QStringView(value).mid(p + 5).left(4))};
}
