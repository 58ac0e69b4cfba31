// Start-up, shutdown and the fixed definitions.
#include "support/AppFixture.h"

#include "alarm/Timer1.h"
#include "platform/OsSpecific.h"
#include "statusmenu/MenuRow.h"
#include "windows/WindowAbout.h"
#include "windows/WindowAlarmClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace {

class Lifecycle : public AppFixture {};

TEST_F(Lifecycle, FreshApplicationObjectHoldsOnlyZeroValues) {
    EXPECT_EQ(app->pHour, 0);
    EXPECT_EQ(app->pMinute, 0);
    EXPECT_EQ(app->pSecond, 0);
    EXPECT_EQ(app->pSnooze, 0);
    EXPECT_EQ(app->pVisits, 0);
    EXPECT_TRUE(app->pSound.isEmpty());
    EXPECT_TRUE(app->prefsfile.isEmpty());
    EXPECT_FALSE(app->timeralarm);
    EXPECT_FALSE(app->timerext);
    EXPECT_FALSE(app->wAlarmClock);
    EXPECT_FALSE(app->si);
    EXPECT_FALSE(app->wb);
}

TEST_F(Lifecycle, StartUpRunsEveryStepAndLeavesTheAlarmOff) {
    start();
    EXPECT_FALSE(ended());
    EXPECT_EQ(app->zeros, QStringLiteral("0000000000"));              // definitions
    EXPECT_TRUE(QFile::exists(prefsPath()));                          // preferences (first start writes)
    EXPECT_TRUE(app->wb && app->wg && app->wo && app->wr && app->wx); // icons
    ASSERT_TRUE(app->si);                                             // status item and menu
    EXPECT_EQ(statusItem().image(), app->wb);
    EXPECT_FALSE(app->timeralarm);
    EXPECT_EQ(desktop.quitOnLastWindowClosed, std::optional<bool>(false));
}

TEST_F(Lifecycle, AFailingPrefsReadStopsStartUpBeforeIconsAndMenu) {
    // A folder where the file should be: it exists but cannot be read.
    QDir().mkpath(prefsPath());
    start();
    EXPECT_TRUE(ended());
    EXPECT_FALSE(app->wb);
    EXPECT_FALSE(app->si);
    EXPECT_EQ(statusItems.last, nullptr);
}

TEST_F(Lifecycle, QuitWritesThePreferencesThenRemovesTheStatusItem) {
    start();
    QFile::remove(prefsPath());
    app->pHour = 6;
    quit();
    EXPECT_TRUE(prefsLines().contains(QStringLiteral("Time: 06:00")));
    EXPECT_EQ(statusItems.closes, 1);
    EXPECT_EQ(process.pauses, std::vector<double>{0.2});
    EXPECT_FALSE(app->si);
    EXPECT_FALSE(ended());
}

TEST_F(Lifecycle, ShutdownRunsOnceAndNeverBeforeStartUp) {
    quit(); // a quit request before the open event: nothing to write yet
    EXPECT_FALSE(QFile::exists(prefsPath()));
    start();
    quit();
    QFile::remove(prefsPath());
    quit(); // a second quit request (signal after quit) does nothing more
    EXPECT_FALSE(QFile::exists(prefsPath()));
    EXPECT_EQ(process.pauses.size(), 1u);
}

TEST_F(Lifecycle, AFailedWriteAtQuitKeepsTheStatusItem) {
    start();
    // A file where the preferences folder should be: nothing can be created there.
    QDir(environment.preferences).removeRecursively();
    QFile blocker(environment.preferences);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    quit();
    EXPECT_EQ(process.exitCode, std::optional<int>(-1));
    EXPECT_FALSE(statusItem().closed);
}

TEST_F(Lifecycle, ASecondApplicationObjectIsRefusedWhileOneLives) {
    start();
    EXPECT_THROW(App second(bundle()), std::logic_error);
    // The one that lives keeps its calls.
    EXPECT_EQ(&theApp(), app.get());
    app->SMactive->trigger();
    EXPECT_EQ(entryTitle(2), QStringLiteral("• Stop alarm clock"));
    replaceApp(bundle());
    EXPECT_EQ(&theApp(), app.get());
}

TEST_F(Lifecycle, TheApplicationObjectTakesItsWindowsWithIt) {
    start();
    app->SMchange->trigger();
    app->SMheader->trigger();
    ASSERT_NE(WindowAlarmClock::ifOpen(), nullptr);
    ASSERT_NE(WindowAbout::ifOpen(), nullptr);
    app.reset();
    // Neither is left to call back into an application object that is gone.
    EXPECT_EQ(WindowAlarmClock::ifOpen(), nullptr);
    EXPECT_EQ(WindowAbout::ifOpen(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Lifecycle, SecondStartAfterSnoozeHasSecondZero) {
    writePrefs({"Tockwell Prefs", "-----------------\r", "Time: 07:35", "/*"});
    start();
    EXPECT_EQ(app->pHour, 7);
    EXPECT_EQ(app->pMinute, 35);
    EXPECT_EQ(app->pSecond, 0);
}

class Definitions : public AppFixture {};

TEST_F(Definitions, FixedTextsAndLinks) {
    app->App1Definitions();
    EXPECT_EQ(app->lv, QStringLiteral("Version 2022 Release 3"));
    EXPECT_TRUE(app->itsite.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(app->emailaddr.startsWith(QStringLiteral("mailto: ")));
    EXPECT_TRUE(app->emailaddr.endsWith(QStringLiteral("?subject=Tockwell Version 2022 Release 3 Feedback")));
    EXPECT_EQ(app->tb, QString(QChar(9)));
    EXPECT_EQ(app->lf, QString(QChar(10)));
    EXPECT_EQ(app->cr, QString(QChar(13)));
    EXPECT_EQ(app->esc, QString(QChar(28)));
    EXPECT_EQ(app->spaces, QString(16, QLatin1Char(' ')));
    EXPECT_EQ(app->prefsname, QStringLiteral("Tockwell Prefs"));
    // Set on the first start too, before any file exists.
    EXPECT_EQ(app->prefsfile, prefsPath());
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

TEST_F(Definitions, OperatingSystemNames) {
    struct Case {
        qint64 major, minor;
        const char* name;
    };
    const Case cases[] = {
        {10, 15, "macOS Catalina 10.15"},
        {10, 0, "Mac OSX Chetaah 10.0"},
        {10, 9, "Mac OSX Mavericks 10.9"},
        {10, 16, " 10.16"},
        {10, -1, " 10.-1"},
        {11, 7, "macOS Big Sur 11.7"},
        {12, 0, "macOS Monterey 12.0"},
        {14, 2, "macOS ? 14.2"},
        {6, 1, "macOS ? 6.1"},
    };
    for (const Case& c : cases) {
        environment.version = {c.major, c.minor};
        EXPECT_EQ(app->getOSversion(), QString::fromUtf8(c.name)) << c.major << "." << c.minor;
    }
}

TEST_F(Definitions, AdministratorIsTheHomeFolderNamedLikeTheAccountInAnyCase) {
    struct Case {
        const char* home;
        bool admin;
    };
    for (const Case c : {Case{"ZIVIVI", true}, Case{"zivivi", true}, Case{"zivivix", false}, Case{"someone", false}}) {
        environment.preferences = QDir(home.path()).filePath(QString::fromLatin1(c.home) + "/.config/tockwell");
        app->fAdmin = false;
        app->App1Definitions();
        EXPECT_EQ(app->osUser, QString::fromLatin1(c.home));
        EXPECT_EQ(app->fAdmin, c.admin) << c.home;
    }
}

// The system's own folders, whatever the environment says: the XDG
// base-directory rules ignore an empty or relative XDG_CONFIG_HOME, and the
// user's name comes from the home folder even when the preferences lie at the root.
TEST_F(Definitions, PreferencesFolderFollowsTheXdgRulesAndTheUserIsNamedByTheHomeFolder) {
    struct Case {
        const char* xdgConfigHome; // null: not set
        const char* folder;
    };
    const Case cases[] = {
        {nullptr, "/home/Zivivi/.config/tockwell"},
        {"", "/home/Zivivi/.config/tockwell"},
        {"config", "/home/Zivivi/.config/tockwell"},
        {"./x/..", "/home/Zivivi/.config/tockwell"},
        {"/", "/tockwell"},
        {"/srv/settings/", "/srv/settings/tockwell"},
    };
    const QByteArray savedHome = qgetenv("HOME");
    const std::optional<QByteArray> savedConfig =
        qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? std::optional(qgetenv("XDG_CONFIG_HOME")) : std::nullopt;
    qputenv("HOME", "/home/Zivivi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgConfigHome ? c.xdgConfigHome : "(not set)");
        if (c.xdgConfigHome)
            qputenv("XDG_CONFIG_HOME", c.xdgConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        const auto system = platform::createEnvironment();
        platform::Platform real = bundle();
        real.environment = system.get();
        replaceApp(real);
        EXPECT_NO_THROW(app->App1Definitions());
        EXPECT_EQ(app->prefsfile, QString::fromLatin1(c.folder) + QStringLiteral("/Tockwell Prefs"));
        EXPECT_EQ(app->osUser, QStringLiteral("Zivivi"));
        EXPECT_TRUE(app->fAdmin);
        app.reset(); // before its environment goes
    }
    qputenv("HOME", savedHome);
    if (savedConfig)
        qputenv("XDG_CONFIG_HOME", *savedConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

// A session started without HOME (a service, a bare X session): the home
// folder the password database gives, not the root folder.
TEST_F(Definitions, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const QString home = QDir::cleanPath(QFile::decodeName(entry->pw_dir));
    const std::optional<QByteArray> savedHome =
        qEnvironmentVariableIsSet("HOME") ? std::optional(qgetenv("HOME")) : std::nullopt;
    const std::optional<QByteArray> savedConfig =
        qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? std::optional(qgetenv("XDG_CONFIG_HOME")) : std::nullopt;
    for (const char* unset : {"not set", ""}) {
        SCOPED_TRACE(unset);
        if (*unset)
            qunsetenv("HOME");
        else
            qputenv("HOME", "");
        qunsetenv("XDG_CONFIG_HOME");
        const auto system = platform::createEnvironment();
        EXPECT_EQ(system->preferencesFolder(), home + QStringLiteral("/.config/tockwell"));
        EXPECT_EQ(system->homeFolder(), home);
        EXPECT_TRUE(platform::cannotStartBecause(true).isEmpty()) << platform::cannotStartBecause(true).toStdString();
    }
    savedHome ? qputenv("HOME", *savedHome) : qunsetenv("HOME");
    savedConfig ? qputenv("XDG_CONFIG_HOME", *savedConfig) : qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(Definitions, NoPreferencesFolderOrNoParentIsFatal) {
    for (const char* folder : {"", "/tockwell"}) {
        environment.preferences = QString::fromLatin1(folder);
        process.exitCode.reset();
        messageBox.shown.clear();
        start();
        ASSERT_EQ(messageBox.shown.size(), 1) << folder;
        EXPECT_TRUE(messageBox.shown[0].startsWith(
            QStringLiteral("Tockwell bug in the subroutine 'App.App1Definitions':\rNil object exception!")))
            << folder;
        EXPECT_EQ(process.exitCode, std::optional<int>(-1));
        EXPECT_TRUE(app->prefsfile.isEmpty());
    }
}

} // namespace
