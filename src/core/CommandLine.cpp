#include "core/CommandLine.h"

#include "core/Version.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>
#include <iterator>

namespace commandline {

namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
    QCommandLineOption wakeTest{QStringLiteral("wake-test")};

    Parser() {
        // "-reverse" and "-stylesheet" are Qt's own options, not -r -e -v ... or -s -t -y ... -h.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(wakeTest);
    }
};

QString programName(const QStringList& arguments) {
    return arguments.isEmpty() ? QStringLiteral("tockwell") : arguments.first();
}

// Written out rather than taken from QCommandLineParser::helpText(), which
// needs the application object that step one runs without.
QString usage(const QStringList& arguments) {
    return QStringLiteral("Usage: %1 [options]\n"
                          "An alarm clock in the system tray. It takes no arguments: set the alarm time, the sound\n"
                          "and the snooze length from the menu of its icon.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Show this help and exit.\n"
                          "  -v, --version  Show the version and exit.\n"
                          "  --wake-test    Ask the computer to wake in two minutes and wait for it: suspend it\n"
                          "                 meanwhile to check that it wakes for the alarm. Status 1 where waking\n"
                          "                 is not available, and why.\n")
        .arg(programName(arguments));
}

// Qt's own options, which QApplication and its platform plugins take out of
// the arguments: those followed by a value, those alone, and those written
// with "=". Qt accepts each with one dash or two.
const char* const qtOptionsWithValue[] = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "geometry",
    "qwindowtitle",    "title",
    "qwindowicon",     "icon",
    "display",         "name",
    "visual",          "session",
    "style",           "stylesheet",
    "qmljsdebugger",
};
const char* const qtFlags[] = {"reverse", "sync", "nograb", "dograb", "testability", "widgetcount"};
const char* const qtOptionsWithEquals[] = {"style=", "stylesheet=", "session=", "qmljsdebugger="};

// An option's name without its dashes; empty for what is no option.
QString optionName(const QString& argument) {
    if (argument.startsWith(QLatin1String("--")))
        return argument.mid(2);
    if (argument.startsWith(QLatin1Char('-')))
        return argument.mid(1);
    return {};
}

template <size_t N> bool among(const QString& name, const char* const (&names)[N]) {
    for (const char* known : names) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

// The arguments without Qt's own options and their values.
QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString name = i == 0 ? QString() : optionName(arguments[i]);
        if (among(name, qtOptionsWithValue)) {
            ++i;
            continue;
        }
        const bool withEquals =
            std::any_of(std::begin(qtOptionsWithEquals), std::end(qtOptionsWithEquals),
                        [&name](const char* prefix) { return name.startsWith(QLatin1String(prefix)); });
        if (!among(name, qtFlags) && !withEquals)
            left << arguments[i];
    }
    return left;
}

} // namespace

std::optional<Exit> answerBeforeStart(const QStringList& arguments, QTextStream& out) {
    Parser p;
    // Unknown options are not an error yet: they may be Qt's own.
    p.parser.parse(arguments);
    if (p.parser.isSet(p.help)) {
        out << usage(arguments);
        out.flush();
        return Exit::Success;
    }
    if (p.parser.isSet(p.version)) {
        out << QStringLiteral("Tockwell ") << QString::fromLatin1(version::shortVersion) << '\n';
        out.flush();
        return Exit::Success;
    }
    return std::nullopt;
}

std::optional<Exit> rejectBeforeStart(const QStringList& arguments, QTextStream& err) {
    return rejectUnknown(withoutQtOptions(arguments), err);
}

bool asksWakeTest(const QStringList& arguments) {
    Parser p;
    p.parser.parse(arguments);
    return p.parser.isSet(p.wakeTest);
}

bool choosesPlatform(const QStringList& arguments) {
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (optionName(arguments[i]) == QLatin1String("platform"))
            return true;
    }
    return false;
}

std::optional<Exit> rejectUnknown(const QStringList& arguments, QTextStream& err) {
    Parser p;
    QString problem;
    if (!p.parser.parse(arguments))
        problem = p.parser.errorText();
    else if (!p.parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument '%1'.").arg(p.parser.positionalArguments().first());
    if (problem.isEmpty())
        return std::nullopt;
    err << programName(arguments) << QStringLiteral(": ") << problem << '\n' << usage(arguments);
    err.flush();
    return Exit::Usage;
}

} // namespace commandline
