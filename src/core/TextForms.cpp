/*
 * Reads the decimal number a text begins with and cuts a double to a saturated qint64.
 */
#include "core/TextForms.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

double numberTextBeginsWith(QStringView text) {
    std::string number;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number += char(text[i++].unicode());
    bool digits = false;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        number += char(text[i++].unicode());
        digits = true;
    }
    // A point counts only when a digit follows, so "5." reads 5 and "-.5" reads -0.5.
    if (i + 1 < text.size() && text[i] == QLatin1Char('.') && text[i + 1] >= QLatin1Char('0') &&
        text[i + 1] <= QLatin1Char('9')) {
        number += char(text[i++].unicode());
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            number += char(text[i++].unicode());
            digits = true;
        }
    }
    // A sign alone, or text with no digits, gives 0.
    if (!digits)
        return 0;
    return std::strtod(number.c_str(), nullptr);
}

qint64 cutToInteger(double value) {
    // This literal rounds to exactly 2^63 as a double, so any value from there up saturates, and
    // -limit is exactly the qint64 minimum.
    constexpr double limit = 9223372036854775807.0; // 2^63, as a double
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}
