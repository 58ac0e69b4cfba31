#include "core/CommandLine.h"

#include "core/Version.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace commandline {

namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};

    Parser() {
        // "-reverse" and "-stylesheet" are Qt's own options, not -r -e -v ... or -s -t -y ... -h.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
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
                          "  -v, --version  Show the version and exit.\n")
        .arg(programName(arguments));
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
