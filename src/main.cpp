#include "core/App.h"
#include "core/Application.h"
#include "core/CommandLine.h"
#include "core/EntryGuard.h"
#include "platform/ErrorOutput.h"
#include "platform/OsSpecific.h"
#include "platform/SystemPlatform.h"
#include "platform/WakeTest.h"
#include "platform/dbus/SessionInstance.h"
#include "platform/posix/BrokenPipes.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/qt/DisplayLoss.h"
#include "platform/qt/QtMessageBox.h"

#include <QSessionManager>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    // A line on an error output nobody reads any more must not end the program.
    platform::keepRunningOnBrokenPipes();
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    {
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (const auto exit = commandline::answerBeforeStart(rawArguments, out))
            return int(*exit);
        if (const auto exit = commandline::rejectBeforeStart(rawArguments, err))
            return int(*exit);
        if (commandline::asksWakeTest(rawArguments))
            return platform::runWakeTest(out, err);
        if (const QString reason = platform::cannotStartBecause(commandline::choosesPlatform(rawArguments));
            !reason.isEmpty()) {
            err << reason << '\n';
            return int(commandline::Exit::CannotStart);
        }
    }

    // High-resolution drawing is always on in Qt 6, and the palette follows
    // the desktop's light or dark appearance by itself.
    platform::DisplayAtStart displayAtStart;
    Application application(argc, argv);
    displayAtStart.done();
    QTextStream err(stderr);
    if (const auto exit = commandline::rejectUnknown(QCoreApplication::arguments(), err))
        return int(*exit);
    // A second start in the same session hands over to the first and ends;
    // a first that does not answer (frozen, or no Tockwell at all) lets it run.
    platform::SessionInstance instance;
    if (instance.claim() == platform::SessionInstance::Claim::HandedOver)
        return 0;
    platform::SystemPlatform platform;
    App app(platform.bundle());

    platform::quitOnTerminationSignals(&application);
    // The close event writes the preferences while the icon is still in the
    // tray, so that a failed write is reported beside it. aboutToQuit is the
    // backstop for a loop that ends without a quit request; the close event
    // runs once either way.
    const auto close = [&app] { runEntry(entryname::applicationClose, [&app] { app.Event_Close(); }); };
    application.setBeforeQuit(close);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, close);
    // The session may end without asking us to quit (the X connection just
    // closes); keep what the user set.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, [&app](QSessionManager&) {
        runEntry(entryname::applicationCommitData, [&app] {
            if (!app.prefsfile.isEmpty())
                app.PrefsWrite();
        });
    });
    // The display may go away under us (the X server dies, a session closes
    // without asking us to quit): Qt then ends the process with exit(1).
    // What the user set is written first; no window can be shown any more,
    // so a failure is only said on the error output.
    const platform::WhenDisplayLost lostDisplay([&app] {
        platform::QtMessageBox::printInstead();
        runEntry(entryname::applicationLostDisplay, [&app] {
            if (!app.prefsfile.isEmpty())
                app.PrefsWrite();
        });
    });
    // The open event comes once the event loop runs.
    QTimer::singleShot(0, &application, [&app, &instance] {
        runEntry(entryname::applicationOpen, [&app] { app.Event_Open(); });
        // From now on a later start brings up the settings window, as the tray menu's first entry does.
        instance.setShowRequested([&app] {
            runEntry(entryname::applicationReopen, [&app] { app.App4MenuHandle(menucommand::changeTime); });
        });
    });
    return application.exec();
}
