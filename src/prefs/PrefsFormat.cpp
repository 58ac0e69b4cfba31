#include "prefs/PrefsFormat.h"

#include "core/AlarmLimits.h"
#include "core/TextForms.h"

#include <QStringDecoder>

namespace {

// Where an undecodable byte is kept: U+DC00 plus the byte, for 0x80 to 0xFF.
constexpr char16_t escapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0
// when there is none (the ranges of Unicode's table of well-formed sequences).
qsizetype wellFormedLength(const unsigned char* bytes, qsizetype available) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    }
    return length;
}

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
        values.pHour = within(integerTextBeginsWith(QStringView(value).left(2)), maxHour);
        values.pMinute = within(integerTextBeginsWith(QStringView(value).right(2)), maxMinute);
    } else if (is("Sound")) {
        values.pSound = value;
    } else if (is("Snooze")) {
        values.pSnooze = within(integerTextBeginsWith(value), maxSnoozeMinutes);
    }
}

} // namespace

namespace {
// Well-formed UTF-8 as text. Not by QString::fromUtf8, which drops a
// byte-order mark at the start of what it decodes: the bytes after a kept
// byte may begin with one, and every byte must be written back.
QString utf8Text(QByteArrayView run) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(run);
}
} // namespace

QString decodePrefsBytes(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    QString text;
    qsizetype runStart = 0; // the well-formed bytes since the last escaped one
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype length = wellFormedLength(data + pos, size - pos);
        if (length > 0) {
            pos += length;
            continue;
        }
        text += utf8Text(bytes.sliced(runStart, pos - runStart));
        text += QChar(char16_t(escapeBase + data[pos]));
        runStart = ++pos;
    }
    text += utf8Text(bytes.sliced(runStart));
    return text;
}

QByteArray encodePrefsText(QStringView text) {
    QByteArray bytes;
    qsizetype runStart = 0; // the characters since the last escaped byte
    qsizetype pos = 0;
    while (pos < text.size()) {
        const char16_t unit = text[pos].unicode();
        // A surrogate pair is one character, whatever its low half.
        if (QChar::isHighSurrogate(unit) && pos + 1 < text.size() && QChar::isLowSurrogate(text[pos + 1].unicode())) {
            pos += 2;
            continue;
        }
        if (unit < escapeBase + 0x80 || unit > escapeBase + 0xFF) {
            ++pos;
            continue;
        }
        bytes += text.sliced(runStart, pos - runStart).toUtf8();
        bytes += char(unit - escapeBase);
        runStart = ++pos;
    }
    bytes += text.sliced(runStart).toUtf8();
    return bytes;
}

bool readPrefsText(const QByteArray& bytes, PrefsValues& values) {
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    // Every file has at least one line, even an empty one.
    do {
        qsizetype end = pos;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QString line = decodePrefsBytes(QByteArrayView(bytes).sliced(pos, end - pos));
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
