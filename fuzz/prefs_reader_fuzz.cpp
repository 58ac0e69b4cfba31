// Feeds arbitrary bytes to the preferences reader: whatever another program
// or a damaged disk left in the file, reading it must never crash, and no
// byte of it may be lost on the way to text and back.
#include "prefs/PrefsFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PrefsValues values;
    const bool complete = readPrefsText(bytes, values);
    // Values that later index the settings window's rows are always within them.
    if (values.pHour < 0 || values.pHour > 23 || values.pMinute < 0 || values.pMinute > 59 || values.pSnooze < 0 ||
        values.pSnooze > 15)
        __builtin_trap();
    (void)complete;
    // Whatever the bytes, text decoded from them is written back as the same bytes.
    if (encodePrefsText(decodePrefsBytes(bytes)) != bytes)
        __builtin_trap();
    return 0;
}
