// Messages to the user and the report of unhandled errors.
#include "support/AppFixture.h"

#include "core/EntryGuard.h"
#include "core/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <new>

namespace {

// Every fatal message ends with this tail, so the expected texts are built as the message plus
// fatalTail and compared whole.
const QString fatalTail =
    QStringLiteral("\n\nPlease report this unexpected error, thanks.\nThe program must unfortunately quit...");

// Each case starts from the fixture's app with App1Definitions already run.
class ErrorMessages : public AppFixture {
protected:
    ErrorMessages() { app->App1Definitions(); }
};

// A message is fatal only when its last character is '!': "Well done! " ends in a space and stays
// harmless, an empty text is harmless, and a lone "!" is fatal.
TEST_F(ErrorMessages, OnlyATrailingExclamationMarkIsFatal) {
    struct Case {
        QString text;
        bool fatal;
    };
    const Case cases[] = {
        {QStringLiteral("Preferences file is incomplete or corrupted...\nThe default values are being used."), false},
        {QStringLiteral("Unable to write preferences!"), true},
        {QStringLiteral("Well done! "), false},
        {QString(), false},
        {QStringLiteral("!"), true},
    };
    for (const Case& c : cases) {
        // Shown messages and the recorded exit code carry over between loop rounds, so both are
        // cleared before each case.
        messageBox.shown.clear();
        process.exitCode.reset();
        bool returned = false;
        // A fatal message leaves errorMsg by throwing ProcessEnded, so returned stays false and
        // the fake process holds exit code -1; a harmless one returns normally.
        try {
            app->errorMsg(c.text);
            returned = true;
        } catch (const ProcessEnded&) {
        }
        // ASSERT stops this case before shown[0] is read when no message, or more than one, was
        // shown.
        ASSERT_EQ(messageBox.shown.size(), 1) << c.text.toStdString();
        EXPECT_EQ(messageBox.shown[0], c.fatal ? c.text + fatalTail : c.text);
        EXPECT_EQ(returned, !c.fatal);
        EXPECT_EQ(process.exitCode, c.fatal ? std::optional<int>(-1) : std::nullopt);
    }
}

class UnhandledErrors : public AppFixture {
protected:
    UnhandledErrors() { app->App1Definitions(); }

    // Reports `error` as the platform would and returns the text shown.
    QString report(const ErrorInfo& error) {
        // Clears earlier messages, swallows the ProcessEnded that ends every report, requires exit
        // code -1, and reads with value(0) so that a missing message gives an empty text instead
        // of an out-of-range read.
        messageBox.shown.clear();
        try {
            app->Event_UnhandledException(error);
        } catch (const ProcessEnded&) {
        }
        EXPECT_EQ(process.exitCode, std::optional<int>(-1));
        return messageBox.shown.value(0);
    }
};

TEST_F(UnhandledErrors, ReportNamesTheFirstOwnRoutineAndTheKind) {
    struct Case {
        qint64 number;
        QString message;
        QStringList kinds;
        QStringList routines;
        QString expected;
    };
    // Worked through the cases: the name is that of the first routine starting with App. or
    // Tockwell. in any letter case and holding a '%', cut at that '%'; the last kind gives "<kind>
    // exception", no kind gives "Unhandled exception", and a nonzero number gives "2 / 'x'"
    // instead.
    const Case cases[] = {
        {0,
         {},
         {QStringLiteral("Nil object")},
         {QStringLiteral("NSMenu.update%%o<NSMenu>"), QStringLiteral("App.PrefsRead%%o<App>"),
          QStringLiteral("App.App0Init%%o<App>")},
         QStringLiteral("Tockwell bug in the subroutine 'App.PrefsRead':\rNil object exception!")},
        {2,
         QStringLiteral("x"),
         {QStringLiteral("I/O")},
         {QStringLiteral("App.App3WindowFill%%o<App>")},
         QStringLiteral("Tockwell bug in the subroutine 'App.App3WindowFill':\r2 / 'x'!")},
        {0,
         {},
         {},
         {QStringLiteral("Tockwell.Window1.Open%%o")},
         QStringLiteral("Tockwell bug in the subroutine 'Tockwell.Window1.Open':\rUnhandled exception!")},
        {0,
         {},
         {QStringLiteral("I/O"), QStringLiteral("Out of bounds")},
         {QStringLiteral("other.x%y")},
         QStringLiteral("Tockwell bug in the subroutine '':\rOut of bounds exception!")},
        // An own entry without "%" leaves the name empty for a later one.
        {0,
         {},
         {},
         {QStringLiteral("app.x"), QStringLiteral("APP.Later%sig")},
         QStringLiteral("Tockwell bug in the subroutine 'APP.Later':\rUnhandled exception!")},
    };
    for (const Case& c : cases) {
        // report() expects exit code -1, so the previous case's value is cleared first.
        process.exitCode.reset();
        EXPECT_EQ(report({c.number, c.message, c.kinds, c.routines}), c.expected + fatalTail);
    }
}

TEST_F(UnhandledErrors, AdministratorGetsTheRoutineListOnTheClipboard) {
    const ErrorInfo error{0, {}, {}, {QStringLiteral("NSApp.run%x"), QStringLiteral("App.App5TimerElapsed%y")}};
    // Without fAdmin the clipboard is left as it was.
    clipboard.held = QStringLiteral("kept");
    report(error);
    EXPECT_EQ(clipboard.held, QStringLiteral("kept"));

    app->fAdmin = true;
    // Cleared again because the first report set the exit code.
    process.exitCode.reset();
    report(error);
    const QString listing = QStringLiteral("Tockwell methods stack:\n\nNSApp.run%x\nApp.App5TimerElapsed%y\n");
    // The listing is a header, a blank line, then each routine on its own line in the order the
    // error lists them.
    EXPECT_EQ(clipboard.held, listing);
    // At each fatal end the clipboard is handed to the desktop's clipboard
    // manager, so that what the program put there outlives it.
    EXPECT_EQ(clipboard.kept, (QStringList{QStringLiteral("kept"), listing}));
}

TEST_F(UnhandledErrors, CppExceptionsMapOntoTheKinds) {
    struct Case {
        std::function<void()> raise;
        QString description;
    };
    // Each thrown type maps to a kind; an IoError with a code reads like a numbered error, "21 /
    // 'Is a directory'", and anything unrecognised, even a thrown int, becomes "Unhandled
    // exception".
    const Case cases[] = {
        {[] { throw std::out_of_range("index"); }, QStringLiteral("Out of bounds exception")},
        {[] { throw std::bad_alloc(); }, QStringLiteral("Out of memory exception")},
        {[] { throw NilObjectError(QStringLiteral("gone")); }, QStringLiteral("Nil object exception")},
        {[] { throw IoError(QStringLiteral("disk")); }, QStringLiteral("I/O exception")},
        {[] { throw IoError(QStringLiteral("Is a directory"), 21); }, QStringLiteral("21 / 'Is a directory'")},
        {[] { throw UnsupportedFormatError(QStringLiteral("wav")); }, QStringLiteral("Unsupported format exception")},
        {[] { throw std::runtime_error("other"); }, QStringLiteral("Unhandled exception")},
        {[] { throw 42; }, QStringLiteral("Unhandled exception")},
    };
    for (const Case& c : cases) {
        process.exitCode.reset();
        messageBox.shown.clear();
        // An entry point of the platform calling an operation of the application.
        runEntry("Timer1.Event_Action%void()", [&] {
            TW_ROUTINE("App.App5TimerElapsed%void()");
            c.raise();
        });
        ASSERT_EQ(messageBox.shown.size(), 1);
        EXPECT_EQ(messageBox.shown[0], QStringLiteral("Tockwell bug in the subroutine 'App.App5TimerElapsed':\r") +
                                           c.description + QStringLiteral("!") + fatalTail);
        EXPECT_EQ(process.exitCode, std::optional<int>(-1));
    }
}

// An error that leaves a handler with no guard of its own (Qt's own objects,
// a connection made without one) is caught where Qt delivers the event,
// reported like any other, and goes no further: the event loop runs on.
TEST_F(UnhandledErrors, AnErrorEscapingAnUnguardedHandlerIsReportedWhereQtDeliversIt) {
    // Both timers post to this receiver, so sendPostedEvents delivers them in order; loopRanOn,
    // set by the second, proves that delivery went on after the throw.
    QObject receiver;
    QTimer::singleShot(0, &receiver, [] {
        // No runEntry surrounds this handler, so the routine trace is begun here.
        RoutineTrace::beginEntry();
        TW_ROUTINE("App.App5TimerElapsed%void()");
        throw std::out_of_range("row");
    });
    bool loopRanOn = false;
    QTimer::singleShot(0, &receiver, [&loopRanOn] { loopRanOn = true; });
    EXPECT_NO_THROW(QCoreApplication::sendPostedEvents(&receiver));
    ASSERT_EQ(messageBox.shown.size(), 1);
    EXPECT_EQ(messageBox.shown[0],
              QStringLiteral("Tockwell bug in the subroutine 'App.App5TimerElapsed':\rOut of bounds exception!") +
                  fatalTail);
    EXPECT_EQ(process.exitCode, std::optional<int>(-1));
    EXPECT_TRUE(loopRanOn);
}

TEST_F(UnhandledErrors, RoutineListRunsFromTheRaisingRoutineOutward) {
    app->fAdmin = true;
    runEntry("MenuRow.Event_Action%void()", [] {
        TW_ROUTINE("App.App4MenuHandle%void(Int64)");
        {
            TW_ROUTINE("App.PrefsWrite%void()"); // returned before the error: not listed
        }
        TW_ROUTINE("App.App3WindowFill%void()");
        throw std::out_of_range("row");
    });
    // The entry point named in runEntry closes the list, after the routines recorded inside it.
    EXPECT_EQ(clipboard.held, QStringLiteral("Tockwell methods stack:\n\nApp.App3WindowFill%void()\n"
                                             "App.App4MenuHandle%void(Int64)\nMenuRow.Event_Action%void()\n"));
}

TEST_F(UnhandledErrors, AnUnreadablePreferencesFileIsReportedFromPrefsRead) {
    // A directory where the preferences file is expected makes reading it fail, reported at start
    // as an I/O exception from PrefsRead.
    QDir().mkpath(prefsPath());
    start();
    ASSERT_EQ(messageBox.shown.size(), 1);
    EXPECT_EQ(messageBox.shown[0],
              QStringLiteral("Tockwell bug in the subroutine 'App.PrefsRead':\rI/O exception!") + fatalTail);
    EXPECT_EQ(process.exitCode, std::optional<int>(-1));
}

} // namespace
