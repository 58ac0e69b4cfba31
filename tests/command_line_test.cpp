// What the program answers on its command line, before and after Qt takes its own options.
#include "core/CommandLine.h"

#include <gtest/gtest.h>

#include <QTextStream>

namespace {

using commandline::Exit;

struct Answer {
    std::optional<Exit> exit;
    QString printed;
};

Answer before(const QStringList& arguments) {
    QString printed;
    QTextStream out(&printed);
    const auto exit = commandline::answerBeforeStart(arguments, out);
    return {exit, printed};
}

Answer after(const QStringList& arguments) {
    QString printed;
    QTextStream err(&printed);
    const auto exit = commandline::rejectUnknown(arguments, err);
    return {exit, printed};
}

TEST(CommandLine, HelpAndVersionAnswerAtOnceWhateverElseIsGiven) {
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("-help")}) {
        const Answer a = before({QStringLiteral("/usr/bin/tockwell"), QStringLiteral("--bogus"), help});
        EXPECT_EQ(a.exit, Exit::Success) << help.toStdString();
        EXPECT_TRUE(a.printed.startsWith(QStringLiteral("Usage: /usr/bin/tockwell [options]\n")));
        EXPECT_TRUE(a.printed.contains(QStringLiteral("--version")));
    }
    for (const QString& version : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const Answer a = before({QStringLiteral("tockwell"), version});
        EXPECT_EQ(a.exit, Exit::Success);
        EXPECT_EQ(a.printed, QStringLiteral("Tockwell 2022/3\n"));
    }
}

TEST(CommandLine, QtsOwnSingleDashOptionsAreNotReadAsLettersOfOurs) {
    // -reverse holds a "v" and -stylesheet an "h"; read letter by letter they
    // would print the version or the help instead of starting.
    for (const char* qtOption : {"-reverse", "-stylesheet", "-platform", "-session"}) {
        const Answer a = before({QStringLiteral("tockwell"), QString::fromLatin1(qtOption), QStringLiteral("x")});
        EXPECT_FALSE(a.exit) << qtOption;
        EXPECT_TRUE(a.printed.isEmpty());
    }
}

TEST(CommandLine, OnlyWhatQtLeavesIsJudged) {
    EXPECT_FALSE(after({QStringLiteral("tockwell")}).exit);
    const struct {
        QStringList arguments;
        QString problem;
    } rejected[] = {
        {{QStringLiteral("tockwell"), QStringLiteral("--bogus")}, QStringLiteral("tockwell: Unknown option 'bogus'.")},
        {{QStringLiteral("tockwell"), QStringLiteral("07:30")},
         QStringLiteral("tockwell: Unexpected argument '07:30'.")},
    };
    for (const auto& row : rejected) {
        const Answer a = after(row.arguments);
        EXPECT_EQ(a.exit, Exit::Usage);
        EXPECT_TRUE(a.printed.startsWith(row.problem + QStringLiteral("\nUsage: tockwell [options]\n")))
            << a.printed.toStdString();
    }
}

} // namespace
