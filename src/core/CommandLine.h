#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// The program takes no arguments of its own besides --help and --version; a
// start from a desktop entry or the session passes none.
//
// Read in two steps. Help and version must work without a display (over
// ssh, in a package check), so they are answered before the Qt application
// exists. Anything else is judged only after QApplication has taken its own
// options (-platform, -display, -session ...) out of the list.
namespace commandline {

enum class Exit { Success = 0, Usage = 2 };

// Step one, on the raw arguments (argv[0] first): the exit for --help or
// --version, printed to `out`; nothing when the program should go on.
std::optional<Exit> answerBeforeStart(const QStringList& arguments, QTextStream& out);

// Step two, on the arguments QApplication left: a usage error printed to
// `err` for anything unknown; nothing when the program should run.
std::optional<Exit> rejectUnknown(const QStringList& arguments, QTextStream& err);

} // namespace commandline
