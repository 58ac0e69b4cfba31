#pragma once

#include <QStringView>

// The decimal number (optional sign, digits, optional fraction) at the start
// of a text; 0 when the text does not begin with one. Leading blanks are not skipped.
double numberTextBeginsWith(QStringView text);

// A number cut toward zero to an integer, saturating at the integer's range.
qint64 cutToInteger(double value);

// The number a text begins with, cut toward zero.
inline qint64 integerTextBeginsWith(QStringView text) {
    return cutToInteger(numberTextBeginsWith(text));
}
