#pragma once

#include "core/App.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

// A fresh application object on fakes for every test: simulated time starting
// at `startTime()`, a temporary preferences folder and the compiled-in resources.
class AppFixture : public ::testing::Test, public FakePlatform {
public:
    AppFixture();
    ~AppFixture() override;

    // 2024-03-05 07:09:00 local time, as in the preferences example.
    static QDateTime startTime();

    // Runs the start-up sequence as the platform's open event does: an error
    // goes to the report of unhandled errors.
    void start();
    // Runs the shutdown as the platform's quit does.
    void quit();
    // Ends the application object, then makes a new one on `platform`, as the
    // next start of the program would: there is never more than one.
    void replaceApp(const platform::Platform& platform);
    // The process ended through a fatal report.
    bool ended() const { return process.exitCode.has_value(); }

    QString prefsPath() const;
    // Writes a preferences file with these lines (LF line ends, as written).
    void writePrefs(const QStringList& lines);
    QStringList prefsLines() const;

    // The titles of the status menu's entries.
    QString entryTitle(int index) const;

    std::unique_ptr<App> app;

    FakeStatusItem& statusItem() const { return *statusItems.last; }
};
