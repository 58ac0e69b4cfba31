#pragma once

#include "platform/OsSpecific.h"
#include "platform/Platform.h"
#include "support/SimulatedTime.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <optional>
#include <vector>

class FakeMessageBox : public platform::MessageBox {
public:
    void show(const QString& text) override { shown << text; }
    QStringList shown;
};

class FakeClipboard : public platform::Clipboard {
public:
    void setText(const QString& text) override { held = text; }
    void keepAfterExit() override { kept << held; }
    QString held;
    QStringList kept; // what the clipboard held at each hand-over
};

class FakeUrlOpener : public platform::UrlOpener {
public:
    void open(const QString& address) override { opened << address; }
    QStringList opened;
};

class FakeProcess : public platform::ProcessControl {
public:
    void exit(int code) override {
        if (!exitCode)
            exitCode = code;
    }
    void quit() override { ++quitRequests; }
    void pause(double seconds) override { pauses.push_back(seconds); }
    std::optional<int> exitCode;
    int quitRequests = 0;
    std::vector<double> pauses;
};

class FakeDesktop : public platform::Desktop {
public:
    QSize mainScreenSize() const override { return screen; }
    QList<QRect> screens() const override { return QList<QRect>{QRect(QPoint(0, 0), screen)} + otherScreens; }
    void activateWindow(QWidget* window, const QString& activationToken = QString()) override {
        window->show();
        activated = window;
        token = activationToken;
    }
    void setQuitOnLastWindowClosed(bool quit) override { quitOnLastWindowClosed = quit; }
    void setAppearanceChanged(std::function<void()> callback) override { appearanceChanged = std::move(callback); }
    void prepareWindow(QWidget* window) override { window->winId(); }
    // With `holdShown`, a window shown is on the screen only when the test
    // calls what waits for it (in `heldShown`).
    void afterShown(QWidget* window, std::function<void()> then) override {
        (void)window;
        if (holdShown)
            heldShown.push_back(std::move(then));
        else
            then();
    }
    bool holdShown = false;
    std::vector<std::function<void()>> heldShown;

    QSize screen{1440, 900}; // the main screen, its top-left corner at 0, 0
    QList<QRect> otherScreens;
    QWidget* activated = nullptr;
    QString token; // the activation token of the last activation
    std::optional<bool> quitOnLastWindowClosed;
    std::function<void()> appearanceChanged;
};

class FakeStatusItem : public platform::StatusItem {
public:
    explicit FakeStatusItem(int* closes = nullptr) : closes(closes) {}
    bool place() override {
        placed = true;
        return true;
    }
    void setImage(platform::StatusImagePtr newImage) override {
        shown = std::move(newImage);
        ++imageSets;
    }
    platform::StatusImagePtr image() const override { return shown; }
    void setEnabled(bool enabled) override { isEnabled = enabled; }
    bool enabled() const override { return isEnabled; }
    void setToolTip(const QString& title, const QString& description) override {
        toolTip = title;
        toolTipDescription = description;
    }
    void setHighlightMode(bool on) override { highlight = on; }
    void setAttention(bool on) override { attention = on; }
    void setMenu(QMenu* newMenu) override { menu = newMenu; }
    void close() override {
        closed = true;
        if (closes)
            ++*closes;
    }

    bool placed = false;
    platform::StatusImagePtr shown;
    int imageSets = 0;
    bool isEnabled = false;
    QString toolTip;
    QString toolTipDescription;
    bool highlight = false;
    bool attention = false;
    QMenu* menu = nullptr;
    bool closed = false;
    int* closes;
};

class FakeStatusItemFactory : public platform::StatusItemFactory {
public:
    std::unique_ptr<platform::StatusItem> createStatusItem() override {
        auto item = std::make_unique<FakeStatusItem>(&closes);
        last = item.get();
        return item;
    }
    // The item made last; gone once the application released it.
    FakeStatusItem* last = nullptr;
    // How often an item was removed from the status bar, counted beyond the item's life.
    int closes = 0;
};

// Records what would be played. A clip remembers the path it came from.
class FakeAudio : public platform::AudioOutput {
public:
    struct Clip : platform::SoundClip {
        explicit Clip(QString path) : path(std::move(path)) {}
        QString path;
    };
    // A preparation as the output was handed it.
    struct Preparation {
        QString path; // of the clip, or "beep"
        bool loop = false;
        platform::PreparedPlay play;
        std::optional<qint64> startAtMs; // the moment it was told to start on
    };

    std::shared_ptr<const platform::SoundClip> load(const QString& path) override;
    void play(std::shared_ptr<const platform::SoundClip> clip, bool loop) override;
    void beep() override;
    platform::PreparedPlay prepare(std::shared_ptr<const platform::SoundClip> clip, bool loop) override;
    void startAt(platform::PreparedPlay play, qint64 dueMs) override;
    bool play(platform::PreparedPlay play) override;
    void cancel(platform::PreparedPlay play) override;
    void stop() override;
    bool isPlaying() const override { return playing.has_value(); }
    platform::OutputState outputState() const override {
        return playing.has_value() ? output : platform::OutputState::Opening;
    }
    void setOutputChanged(std::function<void(platform::OutputState)> callback) override {
        outputChanged = std::move(callback);
    }

    // Where the output stands from now on, as the real one learns it in the background.
    void setOutput(platform::OutputState state);
    void noteStart();
    // The preparation still held, not taken over, cancelled or replaced.
    const Preparation* held() const;

    // What plays now: the path of the clip, or "beep".
    std::optional<QString> playing;
    bool looping = false;
    QStringList loads;   // every path load() was asked for
    QStringList started; // every start: a path or "beep"
    // When each start happened, by this clock's wall time (ms since the epoch), if one is given.
    const platform::Clock* clock = nullptr;
    std::vector<qint64> startedAtMs;
    int stops = 0;
    std::vector<Preparation> prepared; // every preparation, in order
    int cancellations = 0;             // every cancel() of the preparation held
    // Where a play's output stands as soon as it starts; the real one is
    // Opening for a while first, which the dialog does not tell.
    platform::OutputState output = platform::OutputState::Playing;
    std::function<void(platform::OutputState)> outputChanged;
    // Run at each start, for a test that looks at what was done before it.
    std::function<void()> onStart;

private:
    platform::PreparedPlay holding;
    quint64 lastHandle = 0;
};

class FakeEnvironment : public platform::Environment {
public:
    QString preferencesFolder() const override { return preferences; }
    QString resourcesFolder() const override { return resources; }
    platform::OsVersion osVersion() const override { return version; }
    QString computerName() const override { return QStringLiteral("desktop"); }

    QString preferences;
    QString resources = QStringLiteral(":/");
    platform::OsVersion version{12, 6};
};

// Records the ring's notification as a notification server would show it.
class FakeRingNotice : public platform::RingNotice {
public:
    struct Shown {
        QString summary;
        QString body;
        bool withSnooze = false;
    };
    void setHandlers(Handlers newHandlers) override { handlers = std::move(newHandlers); }
    void show(const QString& summary, const QString& body, bool withSnooze) override {
        shown = Shown{summary, body, withSnooze};
        ++shows;
    }
    void withdraw() override {
        if (shown)
            ++withdrawals;
        shown.reset();
    }

    // The user clicks a button of the notification ("stop", "snooze") or the
    // notification itself ("open", with the server's activation token).
    void click(const QString& action, const QString& token = QString()) const;

    std::optional<Shown> shown; // what is on the screen now
    int shows = 0;              // every show, a replacement included
    int withdrawals = 0;        // every withdrawal of a notification on the screen
    Handlers handlers;
};

// Records the notice of a missed alarm as the user would see it.
class FakeMissedNotice : public platform::MissedNotice {
public:
    struct Shown {
        QString summary;
        QString body;
    };
    void show(const QString& summary, const QString& body) override { shown.push_back({summary, body}); }
    std::vector<Shown> shown; // every notice, in order
};

// A wake from sleep, announced when a test says so.
class FakeSleepWatch : public platform::SleepWatch {
public:
    void setWoken(std::function<void()> newWoken) override { woken = std::move(newWoken); }
    // The computer wakes up, as logind tells it.
    void wake() const {
        if (woken)
            woken();
    }
    std::function<void()> woken;
};

// The computer's wake from suspend: the moment set, if any.
class FakeWakeAlarm : public platform::WakeAlarm {
public:
    QString unavailableBecause() const override { return {}; }
    void set(qint64 utcMs) override { wakeAtMs = utcMs; }
    void clear() override { wakeAtMs.reset(); }
    std::optional<qint64> wakeAtMs;
};

// Whether the computer is kept from sleeping.
class FakeSleepBlock : public platform::SleepBlock {
public:
    void hold() override { held = true; }
    void release() override { held = false; }
    bool held = false;
};

// Every fake, on one simulated time source, with a temporary home folder whose
// preferences folder lies two levels below it, as on the real system.
struct FakePlatform {
    explicit FakePlatform(const QDateTime& start);

    // The fakes as the application object takes them.
    platform::Platform bundle();

    QTemporaryDir home;
    SimulatedTime time;
    FakeMessageBox messageBox;
    FakeClipboard clipboard;
    FakeUrlOpener urls;
    FakeProcess process;
    FakeDesktop desktop;
    FakeStatusItemFactory statusItems;
    FakeAudio audio;
    FakeEnvironment environment;
    // The real files, in the temporary home: the preferences tests make their
    // faults on the file system itself.
    std::unique_ptr<platform::Files> files = platform::createFiles();
    FakeRingNotice ringNotice;
    FakeMissedNotice missedNotice;
    FakeSleepWatch sleepWatch;
    FakeWakeAlarm wakeAlarm;
    FakeSleepBlock sleepBlock;
};
