#pragma once

#include <QString>
#include <QStringView>

// The program's error output (standard error): where it says what went wrong
// to whoever started it.
namespace platform {

// A text from outside the program (a preferences value, another program's
// answer) made safe to print on a terminal: control characters, the escape
// sequences that begin with them among them, are written as \xNN (\n, \r and
// \t as such), and a backslash or a double quote gets a backslash, so that a
// value printed between quotes reads back as it was.
QString escapedForTerminal(QStringView text);

} // namespace platform
