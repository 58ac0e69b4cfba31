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

// Judged before the Qt application exists (which without a display would
// abort): Qt's own options and their values pass, anything else is a usage error.
TEST(CommandLine, StrayArgumentsAreRejectedBeforeTheStartAndQtsOwnPass) {
    QString printed;
    QTextStream err(&printed);
    const QStringList passed[] = {
        {QStringLiteral("tockwell")},
        {QStringLiteral("tockwell"), QStringLiteral("-platform"), QStringLiteral("offscreen")},
        {QStringLiteral("tockwell"), QStringLiteral("--platform"), QStringLiteral("wayland"),
         QStringLiteral("-reverse")},
        {QStringLiteral("tockwell"), QStringLiteral("-display"), QStringLiteral(":1"), QStringLiteral("-session"),
         QStringLiteral("1017a3d")},
        {QStringLiteral("tockwell"), QStringLiteral("-style=fusion"), QStringLiteral("-stylesheet"),
         QStringLiteral("a.qss"), QStringLiteral("-sync")},
    };
    for (const QStringList& arguments : passed) {
        EXPECT_FALSE(commandline::rejectBeforeStart(arguments, err)) << arguments.join(' ').toStdString();
        EXPECT_TRUE(printed.isEmpty()) << printed.toStdString();
    }
    const struct {
        QStringList arguments;
        QString problem;
    } rejected[] = {
        {{QStringLiteral("tockwell"), QStringLiteral("--bogus")}, QStringLiteral("Unknown option 'bogus'.")},
        {{QStringLiteral("tockwell"), QStringLiteral("-reverse"), QStringLiteral("07:30")},
         QStringLiteral("Unexpected argument '07:30'.")},
        {{QStringLiteral("tockwell"), QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("x")},
         QStringLiteral("Unexpected argument 'x'.")},
    };
    for (const auto& row : rejected) {
        printed.clear();
        EXPECT_EQ(commandline::rejectBeforeStart(row.arguments, err), Exit::Usage);
        EXPECT_TRUE(printed.startsWith(QStringLiteral("tockwell: ") + row.problem + QStringLiteral("\nUsage: ")))
            << printed.toStdString();
    }
    EXPECT_TRUE(
        commandline::choosesPlatform({QStringLiteral("tockwell"), QStringLiteral("-platform"), QStringLiteral("xcb")}));
    EXPECT_FALSE(commandline::choosesPlatform({QStringLiteral("tockwell"), QStringLiteral("-reverse")}));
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
