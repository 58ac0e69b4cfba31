#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// The program takes no arguments of its own besides --help, --version and
// --wake-test; a start from a desktop entry or the session passes none.
//
// Read before the Qt application exists, which without a display would
// abort: help and version must work over ssh or in a package check, and a
// stray argument is a usage error there too. Qt's own options (-platform,
// -display, -session ...) are let through, to be taken by QApplication; what
// it leaves is judged once more.
namespace commandline {

enum class Exit { Success = 0, CannotStart = 1, Usage = 2 };

// Step one, on the raw arguments (argv[0] first): the exit for --help or
// --version, printed to `out`; nothing when the program should go on.
std::optional<Exit> answerBeforeStart(const QStringList& arguments, QTextStream& out);

// Step two, on the raw arguments: a usage error printed to `err` for
// anything that is neither ours nor one of Qt's own options.
std::optional<Exit> rejectBeforeStart(const QStringList& arguments, QTextStream& err);

// Whether the arguments ask for the wake test (--wake-test), which runs
// instead of the program and needs no display.
bool asksWakeTest(const QStringList& arguments);

// Whether the raw arguments choose Qt's platform plugin (-platform NAME).
bool choosesPlatform(const QStringList& arguments);

// Step three, on the arguments QApplication left: a usage error printed to
// `err` for anything unknown; nothing when the program should run.
std::optional<Exit> rejectUnknown(const QStringList& arguments, QTextStream& err);

} // namespace commandline
