// The sound output on Linux against a private sound server: real plays,
// a ring prepared ahead, and a server that comes late, dies, or loses and
// gains output devices in the middle of a ring.
#include "platform/OsSpecific.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtTimer.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundOutput.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::OutputState;
using platform::SoundOutput;

namespace {

// ---------------------------------------------------------------- real plays

constexpr int recordRate = 22050;

double rms(const QByteArray& pcm, qsizetype from, qsizetype to) {
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    from = std::max<qsizetype>(0, from);
    to = std::min<qsizetype>(pcm.size() / 2, to);
    if (to <= from)
        return 0;
    double sum = 0;
    for (qsizetype i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from)) / 32768.0;
}

template <typename Done> bool waitFor(Done done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

void dieWithParent() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// A PulseAudio server of our own with one null sink, its own runtime folder and
// home, and a recorder on the sink's monitor. Every sound output this process
// opens talks to it; the environment is put back afterwards.
class PrivatePulse {
public:
    PrivatePulse() {
        for (const char* name : names)
            saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        QFile config(dir.filePath(QStringLiteral("client.conf")));
        if (config.open(QIODevice::WriteOnly))
            config.write("autospawn = no\n"); // a client must never start a server of its own here
        QDir(dir.path()).mkdir(QStringLiteral("home"));
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("PULSE_SERVER", "unix:" + socket().toUtf8());
        qputenv("PULSE_CLIENTCONFIG", config.fileName().toUtf8());
        // Only this server: a machine with a sound card of its own must not
        // answer through ALSA while the server is away.
        QFile alsa(dir.filePath(QStringLiteral("asound.conf")));
        if (alsa.open(QIODevice::WriteOnly))
            alsa.close();
        qputenv("ALSA_CONFIG_PATH", alsa.fileName().toUtf8());
    }

    ~PrivatePulse() {
        stopRecording();
        stopServer();
        for (const auto& [name, value] : saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    static bool installed() {
        for (const char* tool : {"pulseaudio", "pactl", "parec"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return false;
        return true;
    }

    // Starts the server and waits until it answers and its sink, if it is to
    // have one, is there; false when it did not come up in time.
    bool startServer(bool withSink = true, int timeoutMs = 5000) {
        server.setChildProcessModifier(dieWithParent);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments{"-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--system=false",
                              "--disallow-exit",
                              "--log-level=error",
                              "-L",
                              "module-native-protocol-unix"};
        if (withSink)
            arguments << "-L" << sinkModule;
        server.start(QStringLiteral("pulseaudio"), arguments);
        if (!server.waitForStarted(timeoutMs))
            return false;
        return waitFor([&] { return server.state() != QProcess::Running || (withSink ? sinkIsUp() : answers()); },
                       timeoutMs) &&
               server.state() == QProcess::Running;
    }

    // The one sink comes and goes while the server runs.
    bool loadSink(const QString& name = QStringLiteral("nullsink")) {
        return pactl({"load-module", "module-null-sink", "sink_name=" + name, "rate=22050"});
    }
    bool unloadSink() { return pactl({"unload-module", "module-null-sink"}); }
    bool setDefaultSink(const QString& name) { return pactl({"set-default-sink", name}); }
    bool unloadModuleOf(const QString& sink) {
        QByteArray modules;
        if (!pactl({"list", "short", "modules"}, &modules))
            return false;
        for (const QByteArray& line : modules.split('\n'))
            if (line.contains("sink_name=" + sink.toUtf8()))
                return pactl({"unload-module", QString::fromUtf8(line.split('\t').value(0))});
        return false;
    }

    void stopServer() {
        if (hung >= 0) {
            ::close(hung);
            hung = -1;
            QFile::remove(socket());
        }
        if (server.state() == QProcess::NotRunning)
            return;
        server.kill();
        server.waitForFinished(3000);
    }

    // A server that takes connections and never answers: a socket that
    // listens where the server's would, and nobody reads it.
    bool startHungServer() {
        QDir(dir.path()).mkdir(QStringLiteral("pulse"));
        hung = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = socket().toUtf8();
        if (hung < 0 || std::size_t(path.size()) >= sizeof address.sun_path)
            return false;
        std::copy(path.begin(), path.end(), address.sun_path);
        return ::bind(hung, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(hung, 64) == 0;
    }

    // A pactl command against the server; false when it failed.
    bool pactl(const QStringList& arguments, QByteArray* output = nullptr) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        const bool ran = process.waitForFinished(2000) && process.exitCode() == 0;
        if (output)
            *output = process.readAllStandardOutput();
        return ran;
    }

    // Records the sink's monitor as 16-bit mono; false when no sample came within the timeout.
    bool startRecording(int timeoutMs = 3000) {
        recorded.clear();
        recorder.setChildProcessModifier(dieWithParent);
        recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        recorder.start(QStringLiteral("parec"),
                       {"-d", "nullsink.monitor", "--format=s16le", QStringLiteral("--rate=%1").arg(recordRate),
                        "--channels=1", "--latency-msec=20", "--raw"});
        return recorder.waitForStarted(timeoutMs) && waitFor([this] { return samples() > 0; }, timeoutMs);
    }

    void stopRecording() {
        if (recorder.state() == QProcess::NotRunning)
            return;
        recorder.kill();
        recorder.waitForFinished(3000);
    }

    // Samples recorded so far; time on the recording runs with real time.
    qsizetype samples() {
        recorded += recorder.readAllStandardOutput();
        return recorded.size() / 2;
    }

    // Waits for the recording to turn loud after sample `from`; the sample where it did, or -1.
    qsizetype waitForSound(qsizetype from, int timeoutMs) {
        const qsizetype window = recordRate / 20;
        qsizetype at = from;
        const bool found = waitFor(
            [&] {
                for (; at + window <= samples(); at += window / 2)
                    if (rms(recorded, at, at + window) > loud)
                        return true;
                return false;
            },
            timeoutMs);
        return found ? at : -1;
    }

    static constexpr double loud = 0.05;
    static constexpr double silent = 0.002;
    QByteArray recorded;

private:
    static constexpr const char* names[] = {"XDG_RUNTIME_DIR", "HOME", "PULSE_SERVER", "PULSE_CLIENTCONFIG",
                                            "ALSA_CONFIG_PATH"};

    QString socket() const { return dir.filePath(QStringLiteral("pulse/native")); }

    static constexpr const char* sinkModule = "module-null-sink sink_name=nullsink rate=22050";
    bool answers() { return pactl({"info"}); }
    bool sinkIsUp() {
        QByteArray sinks;
        return pactl({"list", "short", "sinks"}, &sinks) && sinks.contains("nullsink");
    }

    QTemporaryDir dir; // made with mode 700, as the server wants its runtime folder
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
    QProcess server;
    QProcess recorder;
    int hung = -1;
};

class RealSound : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivatePulse::installed())
            GTEST_SKIP() << "PulseAudio (pulseaudio, pactl, parec) is not installed";
        pulse.emplace();
        audio.emplace(timers, platform::createAudioDevice());
        audio->setOutputChanged([this](OutputState state) { changes.push_back(state); });
    }

    void TearDown() override {
        audio.reset();
        pulse.reset();
    }

    platform::QtTimerFactory timers;
    platform::QtClock clock;
    std::optional<PrivatePulse> pulse;
    std::optional<platform::SoundOutput> audio;
    std::vector<OutputState> changes;

    bool outputIs(OutputState state) const { return audio->outputState() == state; }
    bool waitForOutput(OutputState state, int timeoutMs) {
        return waitFor([&] { return outputIs(state); }, timeoutMs);
    }
};

// Loud 10 ms slices of the recording from sample `from` on.
int loudSlices(PrivatePulse& pulse, qsizetype from, qsizetype to) {
    const qsizetype slice = recordRate / 100;
    int loud = 0;
    for (qsizetype at = from; at + slice <= to; at += slice)
        loud += rms(pulse.recorded, at, at + slice) > PrivatePulse::loud ? 1 : 0;
    return loud;
}

TEST_F(RealSound, LoopSoundsWithoutGapsUntilStoppedAndTheAlertPlaysOnce) {
    if (!pulse->startServer())
        GTEST_SKIP() << "the private PulseAudio server did not start";
    ASSERT_TRUE(pulse->startRecording());

    // The alert is a steady 0.2 s tone: looped, any gap at the wrap-around shows as a quiet slice.
    const auto alert = audio->load(QStringLiteral(":/sounds/Alert.wav"));
    const qsizetype playedAt = pulse->samples();
    QElapsedTimer sincePlay;
    sincePlay.start();
    audio->play(alert, true);
    ASSERT_TRUE(waitForOutput(OutputState::Playing, 2000));
    const qint64 openMs = sincePlay.elapsed();

    const qsizetype soundAt = pulse->waitForSound(playedAt, 4000);
    ASSERT_GE(soundAt, 0) << "the recording stayed silent";
    const qint64 heardMs = sincePlay.elapsed();
    // The null sink's recording may stutter while a new stream settles in; the loop is judged after that.
    const qsizetype loopFrom = soundAt + recordRate * 3 / 10;
    ASSERT_TRUE(waitFor([&] { return pulse->samples() >= loopFrom + recordRate; }, 3000));
    // A gap at the wrap-around would recur at each of the five; a busy machine may drop a slice or two.
    EXPECT_GE(loudSlices(*pulse, loopFrom, loopFrom + recordRate), 90) << "of 100 slices in a second of five rounds";
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_EQ(changes, std::vector<OutputState>{OutputState::Playing});

    audio->stop();
    EXPECT_FALSE(audio->isPlaying());
    const qsizetype stoppedAt = pulse->samples();
    ASSERT_TRUE(waitFor([&] { return pulse->samples() >= stoppedAt + recordRate * 6 / 10; }, 3000));
    EXPECT_LT(rms(pulse->recorded, stoppedAt + recordRate * 3 / 10, stoppedAt + recordRate * 6 / 10),
              PrivatePulse::silent);

    // Once, then the play ends by itself.
    const qsizetype beepAt = pulse->samples();
    audio->beep();
    ASSERT_TRUE(waitFor([&] { return !audio->isPlaying(); }, 3000));
    const qsizetype endedAt = pulse->samples();
    ASSERT_TRUE(waitFor([&] { return pulse->samples() >= endedAt + recordRate * 3 / 10; }, 3000));
    // The alert is 20 slices long. The recording of a stream's first moments
    // may lose part of it (a bare libpulse program shows the same), so
    // "heard at all" is the bound below, "not repeated" the one above.
    const int beepSlices = loudSlices(*pulse, beepAt, pulse->samples());
    EXPECT_GE(beepSlices, 5);
    EXPECT_LE(beepSlices, 22);

    std::printf("[ sound ] open %lld ms, sound in the recording %lld ms after play()\n", qlonglong(openMs),
                qlonglong(heardMs));
}

TEST_F(RealSound, RingFindsAServerThatStartsLateAndOneThatRestarts) {
    const auto alarm = audio->load(QStringLiteral(":/sounds/Alarm.wav"));
    QElapsedTimer failing;
    failing.start();
    audio->play(alarm, true);
    const qint64 failMs = failing.elapsed();
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_TRUE(waitForOutput(OutputState::NoOutput, 1000));
    changes.clear();

    if (!pulse->startServer())
        GTEST_SKIP() << "the private PulseAudio server did not start";
    QElapsedTimer finding;
    finding.start();
    ASSERT_TRUE(waitForOutput(OutputState::Playing, 2500)) << "the retry did not find the server";
    const qint64 findMs = finding.elapsed();
    EXPECT_EQ(changes, std::vector<OutputState>{OutputState::Playing});
    ASSERT_TRUE(pulse->startRecording());
    EXPECT_GE(pulse->waitForSound(0, 4000), 0) << "open, but the recording stayed silent";

    // The server dies under the open stream and comes back.
    pulse->stopRecording();
    pulse->stopServer();
    ASSERT_TRUE(waitFor([&] { return changes.size() == 2; }, 1500)) << "the lost server went unnoticed";
    EXPECT_EQ(changes.back(), OutputState::NoOutput);
    EXPECT_TRUE(audio->isPlaying());
    ASSERT_TRUE(pulse->startServer()) << "the private PulseAudio server did not start again";
    ASSERT_TRUE(waitForOutput(OutputState::Playing, 2500)) << "the retry did not find the new server";
    EXPECT_EQ(changes, (std::vector<OutputState>{OutputState::Playing, OutputState::NoOutput, OutputState::Playing}));
    ASSERT_TRUE(pulse->startRecording());
    EXPECT_GE(pulse->waitForSound(0, 4000), 0) << "open again, but the recording stayed silent";

    audio->stop();
    std::printf("[ sound ] failed open %lld ms, late server found %lld ms after it was up\n", qlonglong(failMs),
                qlonglong(findMs));
}

// What the sound output says on the program's error output, line by line.
class OutputLog {
public:
    OutputLog() {
        lines().clear();
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; });
    }
    ~OutputLog() { qInstallMessageHandler(previous); }
    static QStringList& lines() {
        static QStringList seen;
        return seen;
    }

private:
    QtMessageHandler previous;
};

// Output devices that come and go during a ring: none at first, one added,
// another added and made the default then removed, the only one removed.
// (SDL 2.26's own PulseAudio driver crashed on such changes.)
TEST_F(RealSound, RingSurvivesOutputDevicesComingAndGoing) {
    if (!pulse->startServer(false))
        GTEST_SKIP() << "the private PulseAudio server did not start";
    const OutputLog log;
    const auto alarm = audio->load(QStringLiteral(":/sounds/Alarm.wav"));
    audio->play(alarm, true);
    QTest::qWait(int(SoundOutput::pollMs * SoundOutput::retryPolls * 2 + 500)); // two retries
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_TRUE(outputIs(OutputState::NoOutput));

    ASSERT_TRUE(pulse->loadSink());
    ASSERT_TRUE(waitForOutput(OutputState::Playing, 2500)) << "the retry did not find the new sink";
    ASSERT_TRUE(pulse->startRecording());
    EXPECT_GE(pulse->waitForSound(0, 4000), 0) << "open, but the recording stayed silent";

    ASSERT_TRUE(pulse->loadSink(QStringLiteral("other")));
    ASSERT_TRUE(pulse->setDefaultSink(QStringLiteral("other")));
    ASSERT_TRUE(pulse->unloadModuleOf(QStringLiteral("other")));
    QTest::qWait(500);
    EXPECT_TRUE(outputIs(OutputState::Playing)) << "a change elsewhere on the server ended the play";
    const qsizetype afterChanges = pulse->samples();
    EXPECT_GE(pulse->waitForSound(afterChanges, 2000), 0) << "silent after the other sink came and went";

    pulse->stopRecording();
    ASSERT_TRUE(pulse->unloadSink());
    ASSERT_TRUE(waitFor([&] { return changes.size() == 3; }, 2500)) << "the lost sink went unnoticed";
    QTest::qWait(int(SoundOutput::pollMs * SoundOutput::retryPolls * 2 + 500));
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_TRUE(outputIs(OutputState::NoOutput));
    audio->stop();

    EXPECT_EQ(changes, (std::vector<OutputState>{OutputState::NoOutput, OutputState::Playing, OutputState::NoOutput}));
    // One line as the output goes, one as it comes back: not one for every retry.
    EXPECT_EQ(OutputLog::lines(), (QStringList{"No sound output: the sound server has no output device",
                                               "Sound output is back, through pulseaudio",
                                               "No sound output: the sound server has no output device"}));
}

// The alarm second told a few seconds ahead: the output opens silently and
// the sound starts on the moment, before the ringing tick takes it over.
TEST_F(RealSound, PreparedRingIsSilentUntilItsMomentThenSounds) {
    if (!pulse->startServer())
        GTEST_SKIP() << "the private PulseAudio server did not start";
    ASSERT_TRUE(pulse->startRecording());
    const auto alarm = audio->load(QStringLiteral(":/sounds/Alarm.wav"));
    const qint64 dueMs = QDateTime::currentMSecsSinceEpoch() + 1500;
    const platform::PreparedPlay ready = audio->prepare(alarm, true);
    ASSERT_TRUE(ready);

    ASSERT_TRUE(waitFor([&] { return QDateTime::currentMSecsSinceEpoch() >= dueMs - 150; }, 3000));
    const qsizetype beforeMoment = pulse->samples();
    EXPECT_LT(rms(pulse->recorded, 0, beforeMoment), PrivatePulse::silent) << "sound before the moment";
    audio->startAt(ready, dueMs); // the alarm's word, just before the second

    ASSERT_TRUE(waitFor([&] { return QDateTime::currentMSecsSinceEpoch() >= dueMs + 5; }, 1000));
    EXPECT_TRUE(audio->play(ready)); // the ringing tick, a few milliseconds after the second
    EXPECT_FALSE(audio->play(ready));
    EXPECT_TRUE(outputIs(OutputState::Playing));
    EXPECT_GE(pulse->waitForSound(beforeMoment, 3000), 0) << "the recording stayed silent";
    EXPECT_TRUE(changes.empty());
    audio->stop();
}

// The longest the user-interface thread went without running its event loop
// while `during` ran there and for `ms` afterwards.
template <typename Action> qint64 longestStall(int ms, Action during) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    beat.start(5);
    during();
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
    QTest::qWait(ms);
    return longest;
}

// A server that takes the connection and never answers (hung, or stopped in
// a debugger): the ring must neither wait for it nor freeze the program
// while it tries again and again; it says there is no sound.
TEST_F(RealSound, HungServerNeverHoldsUpTheUserInterface) {
    ASSERT_TRUE(pulse->startHungServer());
    const OutputLog log;
    const auto alarm = audio->load(QStringLiteral(":/sounds/Alarm.wav"));
    // Long enough for a preparation's early opens and the ring's retries.
    const qint64 stall = longestStall(4000, [&] {
        const platform::PreparedPlay ready = audio->prepare(alarm, true);
        QTest::qWait(980);
        audio->startAt(ready, QDateTime::currentMSecsSinceEpoch() + 20);
        QTest::qWait(20);
        EXPECT_TRUE(audio->play(ready));
    });
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_TRUE(outputIs(OutputState::NoOutput));
    EXPECT_EQ(changes, std::vector<OutputState>{OutputState::NoOutput});
    // Generous for a loaded machine; waiting for the server took 500 ms at a time.
    EXPECT_LT(stall, 200) << "the user-interface thread stood still";
    EXPECT_EQ(OutputLog::lines(),
              QStringList{QStringLiteral("No sound output: the sound server did not answer within 500 ms")});
    audio->stop();
    std::printf("[ sound ] longest stall of the user-interface thread against a hung server: %lld ms\n",
                qlonglong(stall));
}

// A server that dies after the ring was prepared and is back before its
// moment: the prepared output died with it, and is replaced in time.
TEST_F(RealSound, PreparedRingSurvivesAServerRestartedJustBeforeItsMoment) {
    if (!pulse->startServer())
        GTEST_SKIP() << "the private PulseAudio server did not start";
    const auto alarm = audio->load(QStringLiteral(":/sounds/Alarm.wav"));
    const qint64 dueMs = QDateTime::currentMSecsSinceEpoch() + 3000;
    const platform::PreparedPlay ready = audio->prepare(alarm, true);
    QTest::qWait(500);
    pulse->stopServer();
    QTest::qWait(700);
    ASSERT_TRUE(pulse->startServer()) << "the private PulseAudio server did not start again";
    ASSERT_TRUE(pulse->startRecording());
    ASSERT_TRUE(waitFor([&] { return QDateTime::currentMSecsSinceEpoch() >= dueMs + 5; }, 3000))
        << "the server took too long to come back";
    audio->startAt(ready, dueMs);
    EXPECT_TRUE(audio->play(ready));
    EXPECT_TRUE(outputIs(OutputState::Playing)) << "the ring found its prepared output dead";
    const qsizetype soundAt = pulse->waitForSound(0, 3000);
    ASSERT_GE(soundAt, 0) << "the recording stayed silent";
    audio->stop();
}

// A muted or suspended sink plays the stream in silence: the output says so,
// and says when it is heard again.
TEST_F(RealSound, MutedOrSuspendedSinkIsReportedAndSoIsItsReturn) {
    if (!pulse->startServer())
        GTEST_SKIP() << "the private PulseAudio server did not start";
    const OutputLog log;
    const auto alarm = audio->load(QStringLiteral(":/sounds/Alarm.wav"));
    ASSERT_TRUE(pulse->pactl({"set-sink-mute", "nullsink", "1"}));
    audio->play(alarm, true);
    ASSERT_TRUE(waitForOutput(OutputState::Muted, 2000));
    ASSERT_TRUE(pulse->pactl({"set-sink-mute", "nullsink", "0"}));
    ASSERT_TRUE(waitForOutput(OutputState::Playing, 2000));
    ASSERT_TRUE(pulse->pactl({"suspend-sink", "nullsink", "1"}));
    ASSERT_TRUE(waitForOutput(OutputState::Suspended, 2000));
    ASSERT_TRUE(pulse->pactl({"suspend-sink", "nullsink", "0"}));
    ASSERT_TRUE(waitForOutput(OutputState::Playing, 2000));
    audio->stop();

    // A new ring on a sink suspended beforehand.
    ASSERT_TRUE(pulse->pactl({"suspend-sink", "nullsink", "1"}));
    changes.clear();
    audio->play(alarm, true);
    ASSERT_TRUE(waitForOutput(OutputState::Suspended, 2000));
    EXPECT_EQ(changes, std::vector<OutputState>{OutputState::Suspended}) << "said it played first";
    audio->stop();
    EXPECT_EQ(
        OutputLog::lines(),
        (QStringList{"Sound output is muted: the ring is not heard", "Sound output is back, through pulseaudio",
                     "Sound output is suspended: the ring is not heard", "Sound output is back, through pulseaudio",
                     "Sound output is suspended: the ring is not heard"}));
}

} // namespace
