/*
 * Escapes a text one character at a time for printing on a terminal. Quotes and backslashes get a
 * backslash, and C0 controls, DEL and the 8-bit controls are written as escapes.
 */
#include "platform/ErrorOutput.h"

namespace platform {

QString escapedForTerminal(QStringView text) {
    QString escaped;
    // The output is at least as long as the input, and each escape only lengthens it.
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '"') {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (u == '\n') {
            escaped += QLatin1String("\\n");
        } else if (u == '\r') {
            escaped += QLatin1String("\\r");
        } else if (u == '\t') {
            escaped += QLatin1String("\\t");
        } else if (u < 0x20 || u == 0x7f) {
            // This uses two hex digits: U+001B becomes \x1b.
            escaped += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        } else if (u >= 0x80 && u < 0xa0) {
            // The 8-bit controls: U+009B is a terminal's one-character CSI.
            escaped += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace platform
