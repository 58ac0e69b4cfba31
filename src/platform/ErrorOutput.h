#pragma once

#include <QString>
#include <QStringView>

// The program's error output (standard error): where it says what went wrong
// to whoever started it.
namespace platform {

// Makes a write to a pipe or socket whose reader is gone fail with EPIPE
// instead of killing the process with SIGPIPE. Started from a desktop entry or
// a launcher that has since closed its end, standard error is such a pipe, and
// the first line written to it (at the alarm second, say) would end the
// program. Call first thing, before any thread starts.
void keepRunningOnBrokenPipes();

// A text from outside the program (a preferences value, another program's
// answer) made safe to print on a terminal: control characters, the escape
// sequences that begin with them among them, are written as \xNN (\n, \r and
// \t as such), and a backslash or a double quote gets a backslash, so that a
// value printed between quotes reads back as it was.
QString escapedForTerminal(QStringView text);

} // namespace platform
