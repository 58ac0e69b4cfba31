// The SDL audio output: decoding, the play/retry state machine on a fake
// device and simulated time, and real plays into a private sound server.
#include "core/Errors.h"
#include "platform/qt/QtTimer.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlPlayback.h"
#include "platform/sdl/SdlSound.h"
#include "support/SimulatedTime.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <numeric>
#include <optional>
#include <sys/prctl.h>

using platform::sdl::PcmClip;
using platform::sdl::Playback;
using platform::sdl::Voice;

namespace {

std::shared_ptr<const PcmClip> countingClip(int length, int rate = 1000) {
    std::vector<qint16> samples(std::size_t(length), 0);
    std::iota(samples.begin(), samples.end(), qint16(1));
    return std::make_shared<const PcmClip>(rate, 1, std::move(samples));
}

std::vector<qint16> pullFrom(Voice& voice, std::size_t count, std::size_t chunk) {
    std::vector<qint16> out(count, -1);
    for (std::size_t at = 0; at < count; at += chunk)
        voice.render(out.data() + at, std::min(chunk, count - at));
    return out;
}

// ---------------------------------------------------------------- voice

TEST(SdlVoice, LoopsWithoutAGapAndSinglePlaysEndInSilenceWhateverTheBufferSize) {
    const auto clip = countingClip(5);
    for (std::size_t chunk : {1u, 3u, 5u, 7u, 64u}) {
        SCOPED_TRACE(chunk);
        Voice looping(clip, true);
        const auto looped = pullFrom(looping, 23, chunk);
        for (std::size_t i = 0; i < looped.size(); ++i)
            ASSERT_EQ(looped[i], qint16(i % 5 + 1)) << "at " << i;
        EXPECT_FALSE(looping.finished());

        Voice once(clip, false);
        const auto played = pullFrom(once, 23, chunk);
        EXPECT_EQ(std::vector<qint16>(played.begin(), played.begin() + 5), (std::vector<qint16>{1, 2, 3, 4, 5}));
        EXPECT_TRUE(std::all_of(played.begin() + 5, played.end(), [](qint16 s) { return s == 0; }));
    }
}

TEST(SdlVoice, SinglePlayFinishesOnlyAfterItsTailOfSilenceAndRewindStartsAgain) {
    const auto clip = countingClip(10, 1000); // the tail is 500 samples at this rate
    Voice voice(clip, false);
    pullFrom(voice, 10 + Voice::tailMs - 1, 64);
    EXPECT_FALSE(voice.finished());
    pullFrom(voice, 1, 1);
    EXPECT_TRUE(voice.finished());

    voice.rewind();
    EXPECT_FALSE(voice.finished());
    EXPECT_EQ(pullFrom(voice, 3, 3), (std::vector<qint16>{1, 2, 3}));
}

// ---------------------------------------------------------------- play state machine

// What the fake device went through; the playback owns the device itself.
struct DeviceLine {
    bool failOpen = false;
    bool serverUp = true; // false: the open device stops, as when its server dies
    bool open = false;
    int opens = 0;
    int closes = 0;
    Voice* voice = nullptr;
};

class FakeDevice : public platform::sdl::AudioDevice {
public:
    explicit FakeDevice(DeviceLine& line) : line(line) {}
    bool open(Voice& voice) override {
        EXPECT_FALSE(line.open) << "opened twice";
        ++line.opens;
        if (line.failOpen)
            return false;
        line.open = true;
        line.serverUp = true;
        line.voice = &voice;
        return true;
    }
    bool running() const override { return line.open && line.serverUp; }
    void close() override {
        EXPECT_TRUE(line.open) << "closed while not open";
        ++line.closes;
        line.open = false;
        line.voice = nullptr;
    }

private:
    DeviceLine& line;
};

class SdlPlaybackTest : public ::testing::Test {
protected:
    static constexpr qint64 retryMs = Playback::pollMs * Playback::retryPolls;

    SdlPlaybackTest() {
        playback.setOutputChanged([this](bool open) { changes.push_back(open); });
    }

    std::vector<qint16> pull(std::size_t count) {
        EXPECT_TRUE(line.voice);
        return line.voice ? pullFrom(*line.voice, count, 64) : std::vector<qint16>{};
    }

    SimulatedTime time{QDateTime(QDate(2024, 3, 1), QTime(6, 59, 58))};
    DeviceLine line;
    Playback playback{time, std::make_unique<FakeDevice>(line)};
    std::vector<bool> changes;
    std::shared_ptr<const PcmClip> clip = countingClip(100);
};

TEST_F(SdlPlaybackTest, FailedOpenIsRetriedEveryIntervalUntilAServerTurnsUp) {
    line.failOpen = true;
    EXPECT_FALSE(playback.play(clip, true));
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_FALSE(playback.outputOpen());
    EXPECT_EQ(line.opens, 1);

    time.advance(retryMs - 1);
    EXPECT_EQ(line.opens, 1);
    time.advance(1);
    EXPECT_EQ(line.opens, 2);
    // A ring keeps trying for as long as it is in force, at the same pace.
    time.advance(10 * 60 * 1000 - retryMs);
    EXPECT_EQ(line.opens, 1 + 10 * 60 * 1000 / retryMs);
    EXPECT_TRUE(changes.empty());

    line.failOpen = false;
    time.advance(retryMs);
    EXPECT_TRUE(playback.outputOpen());
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(pull(3), (std::vector<qint16>{1, 2, 3}));
}

TEST_F(SdlPlaybackTest, LostDeviceIsClosedAndTheLoopReopensFromTheStart) {
    ASSERT_TRUE(playback.play(clip, true));
    pull(250); // somewhere in the third round of the loop
    line.serverUp = false;
    EXPECT_FALSE(playback.outputOpen());

    time.advance(Playback::pollMs);
    EXPECT_EQ(line.closes, 1);
    EXPECT_EQ(changes, std::vector<bool>{false});

    // The server is not back at the first retry, then is at the next.
    line.failOpen = true;
    time.advance(retryMs);
    EXPECT_EQ(line.opens, 2);
    line.failOpen = false;
    time.advance(retryMs);
    EXPECT_EQ(line.opens, 3);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_EQ(pull(3), (std::vector<qint16>{1, 2, 3}));
    EXPECT_TRUE(playback.isPlaying());
}

TEST_F(SdlPlaybackTest, SinglePlayEndsOnceItsTailHasPlayed) {
    ASSERT_TRUE(playback.play(clip, false));
    pull(100 + Voice::tailMs / 2);
    time.advance(Playback::pollMs);
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_TRUE(line.open);

    pull(Voice::tailMs);
    time.advance(Playback::pollMs);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(playback.outputOpen());
    EXPECT_EQ(line.closes, 1);
    EXPECT_EQ(time.enabledTimerCount(), 0);
    EXPECT_TRUE(changes.empty()) << "the end of a play is not an output change";
}

TEST_F(SdlPlaybackTest, SinglePlayThatNeverFindsADeviceIsGivenUp) {
    line.failOpen = true;
    EXPECT_FALSE(playback.play(clip, false));
    time.advance(Playback::pollMs * (Playback::singlePlayPatiencePolls - 1));
    EXPECT_TRUE(playback.isPlaying());
    time.advance(Playback::pollMs);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_EQ(time.enabledTimerCount(), 0);

    // A server that turns up afterwards does not bring the old play back.
    line.failOpen = false;
    const int opens = line.opens;
    time.advance(60 * 1000);
    EXPECT_EQ(line.opens, opens);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SdlPlaybackTest, StopReleasesEverythingOnceAndIsIdempotent) {
    playback.stop();
    EXPECT_EQ(line.closes, 0);

    ASSERT_TRUE(playback.play(clip, true));
    playback.stop();
    playback.stop();
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(line.closes, 1);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(playback.outputOpen());
    EXPECT_EQ(time.enabledTimerCount(), 0);

    // A stopped play stays stopped while the server comes and goes.
    time.advance(60 * 1000);
    EXPECT_EQ(line.opens, 1);
    EXPECT_TRUE(changes.empty());

    // A play that was retrying stops retrying.
    line.failOpen = true;
    EXPECT_FALSE(playback.play(clip, true));
    playback.stop();
    time.advance(60 * 1000);
    EXPECT_EQ(line.opens, 2);
}

TEST_F(SdlPlaybackTest, NewPlayReplacesTheOldOneOnAFreshDevice) {
    ASSERT_TRUE(playback.play(clip, true));
    pull(50);
    ASSERT_TRUE(playback.play(countingClip(3), false));
    EXPECT_EQ(line.closes, 1);
    EXPECT_EQ(line.opens, 2);
    EXPECT_EQ(pull(5), (std::vector<qint16>{1, 2, 3, 0, 0}));
    EXPECT_TRUE(changes.empty());
}

TEST_F(SdlPlaybackTest, CallbackMayStopThePlayAndDestroyingThePlaybackClosesTheDevice) {
    playback.setOutputChanged([this](bool open) {
        changes.push_back(open);
        playback.stop();
    });
    ASSERT_TRUE(playback.play(clip, true));
    line.serverUp = false;
    time.advance(10 * 1000);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_EQ(line.opens, 1);

    DeviceLine other;
    {
        Playback scoped(time, std::make_unique<FakeDevice>(other));
        ASSERT_TRUE(scoped.play(clip, true));
    }
    EXPECT_EQ(other.closes, 1);
}

// ---------------------------------------------------------------- loading

// A canonical WAV file around `data`.
QByteArray wavFile(quint16 formatTag, quint16 channels, quint32 rate, quint16 bits, const QByteArray& data) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint16 blockAlign = quint16(channels * bits / 8);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << formatTag << channels << rate << quint32(rate * blockAlign) << blockAlign << bits;
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), int(data.size()));
    return bytes;
}

class SdlAudioLoad : public ::testing::Test {
protected:
    QString writeFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("sound%1.wav").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    SimulatedTime time{QDateTime(QDate(2024, 3, 1), QTime(7, 0))};
    platform::SdlAudioOutput audio{time};
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(SdlAudioLoad, EveryCompiledInSoundLoadsWithItsLength) {
    const std::pair<const char*, qint64> sounds[] = {
        {"Alarm", 2000},   {"Alert", 200},  {"Alien", 2400},     {"EasyDoesIt", 3000},
        {"Rooster", 2600}, {"Siren", 2400}, {"Submarine", 3000}, {"Watch", 1000},
    };
    for (const auto& [name, ms] : sounds) {
        SCOPED_TRACE(name);
        const auto clip = audio.load(QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(name)));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->durationMs(), ms);
    }
}

TEST_F(SdlAudioLoad, UnreadableFilesAndNonSoundsAreRejectedWithTheirKind) {
    const QByteArray header = wavFile(1, 1, 22050, 16, QByteArray(64, '\0'));
    EXPECT_THROW(audio.load(dir.filePath(QStringLiteral("missing.wav"))), IoError);
    EXPECT_THROW(audio.load(QStringLiteral(":/sounds/Missing.wav")), IoError);
    const QByteArray notSounds[] = {
        QByteArray(),                                          // empty file
        QByteArray("This is not a sound at all, only words."), // garbage
        header.left(30),                                       // cut off in the header
        wavFile(1, 1, 22050, 16, QByteArray()),                // no samples
        wavFile(0x55, 1, 22050, 16, QByteArray(64, '\1')),     // MP3 inside a WAV
    };
    for (const QByteArray& bytes : notSounds) {
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(audio.load(writeFile(bytes)), UnsupportedFormatError);
    }
}

TEST_F(SdlAudioLoad, OtherEncodingsAreConvertedToSigned16) {
    // 8-bit unsigned stereo: 128 is the middle, 255 the top, 0 the bottom.
    const auto u8 = std::dynamic_pointer_cast<const PcmClip>(
        audio.load(writeFile(wavFile(1, 2, 8000, 8, QByteArray::fromHex("80ff00808080")))));
    ASSERT_TRUE(u8);
    EXPECT_EQ(u8->channels(), 2);
    EXPECT_EQ(u8->rate(), 8000);
    ASSERT_EQ(u8->samples().size(), 6u);
    EXPECT_EQ(u8->samples()[0], 0);
    EXPECT_GT(u8->samples()[1], 32000);
    EXPECT_EQ(u8->samples()[2], -32768);

    // 32-bit float mono, 4000 frames at 8000 Hz.
    QByteArray floats;
    QDataStream out(&floats, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int i = 0; i < 4000; ++i)
        out << (i == 0 ? 0.5f : 0.0f);
    const auto f32 = std::dynamic_pointer_cast<const PcmClip>(audio.load(writeFile(wavFile(3, 1, 8000, 32, floats))));
    ASSERT_TRUE(f32);
    EXPECT_EQ(f32->durationMs(), 500);
    EXPECT_NEAR(f32->samples()[0], 16384, 2);
}

TEST_F(SdlAudioLoad, PlayRejectsAMissingOrForeignClip) {
    class ForeignClip : public platform::SoundClip {
        qint64 durationMs() const override { return 1; }
    };
    EXPECT_THROW(audio.play(nullptr, true), NilObjectError);
    EXPECT_THROW(audio.play(std::make_shared<ForeignClip>(), true), UnsupportedFormatError);
    EXPECT_FALSE(audio.isPlaying());
}

TEST(SdlTone, StandInAlertIsAShort880HzTone) {
    const auto tone = platform::sdl::toneClip(880, 200);
    EXPECT_EQ(tone->durationMs(), 200);
    const auto& s = tone->samples();
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    EXPECT_NEAR(crossings, 2 * 880 * 200 / 1000, 4);
    EXPECT_GT(*std::max_element(s.begin(), s.end()), 10000);
    EXPECT_LT(std::abs(s.front()) + std::abs(s.back()), 200) << "starts and ends without a click";
}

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
// home, and a recorder on the sink's monitor. Everything this process starts
// through SDL talks to it; the environment is put back afterwards.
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
        // Only this server: a machine with a sound card of its own must not answer through ALSA.
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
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
    bool loadSink() { return pactl({"load-module", "module-null-sink", "sink_name=nullsink", "rate=22050"}); }
    bool unloadSink() { return pactl({"unload-module", "module-null-sink"}); }

    void stopServer() {
        if (server.state() == QProcess::NotRunning)
            return;
        server.kill();
        server.waitForFinished(3000);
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
                                            "SDL_AUDIODRIVER"};

    QString socket() const { return dir.filePath(QStringLiteral("pulse/native")); }

    static constexpr const char* sinkModule = "module-null-sink sink_name=nullsink rate=22050";

    bool pactl(const QStringList& arguments, QByteArray* output = nullptr) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        const bool ran = process.waitForFinished(2000) && process.exitCode() == 0;
        if (output)
            *output = process.readAllStandardOutput();
        return ran;
    }
    bool answers() { return pactl({"info"}); }
    bool sinkIsUp() {
        QByteArray sinks;
        return pactl({"list", "short", "sinks"}, &sinks) && sinks.contains("nullsink");
    }

    QTemporaryDir dir; // made with mode 700, as the server wants its runtime folder
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
    QProcess server;
    QProcess recorder;
};

class SdlRealAudio : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivatePulse::installed())
            GTEST_SKIP() << "PulseAudio (pulseaudio, pactl, parec) is not installed";
        pulse.emplace();
        audio.emplace(timers);
        audio->setOutputChanged([this](bool open) { changes.push_back(open); });
    }

    void TearDown() override {
        audio.reset();
        pulse.reset();
    }

    platform::QtTimerFactory timers;
    std::optional<PrivatePulse> pulse;
    std::optional<platform::SdlAudioOutput> audio;
    std::vector<bool> changes;
};

// Loud 10 ms slices of the recording from sample `from` on.
int loudSlices(PrivatePulse& pulse, qsizetype from, qsizetype to) {
    const qsizetype slice = recordRate / 100;
    int loud = 0;
    for (qsizetype at = from; at + slice <= to; at += slice)
        loud += rms(pulse.recorded, at, at + slice) > PrivatePulse::loud ? 1 : 0;
    return loud;
}

TEST_F(SdlRealAudio, LoopSoundsWithoutGapsUntilStoppedAndTheAlertPlaysOnce) {
    if (!pulse->startServer())
        GTEST_SKIP() << "the private PulseAudio server did not start";
    ASSERT_TRUE(pulse->startRecording());

    // The alert is a steady 0.2 s tone: looped, any gap at the wrap-around shows as a quiet slice.
    const auto alert = audio->load(QStringLiteral(":/sounds/Alert.wav"));
    const qsizetype playedAt = pulse->samples();
    QElapsedTimer sincePlay;
    sincePlay.start();
    ASSERT_TRUE(audio->play(alert, true));
    const qint64 openMs = sincePlay.elapsed();
    EXPECT_TRUE(audio->outputOpen());

    const qsizetype soundAt = pulse->waitForSound(playedAt, 4000);
    ASSERT_GE(soundAt, 0) << "the recording stayed silent";
    const qint64 heardMs = sincePlay.elapsed();
    // The null sink's recording may stutter while a new stream settles in; the loop is judged after that.
    const qsizetype loopFrom = soundAt + recordRate * 3 / 10;
    ASSERT_TRUE(waitFor([&] { return pulse->samples() >= loopFrom + recordRate; }, 3000));
    // A gap at the wrap-around would recur at each of the five; a busy machine may drop a slice or two.
    EXPECT_GE(loudSlices(*pulse, loopFrom, loopFrom + recordRate), 90) << "of 100 slices in a second of five rounds";
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_TRUE(changes.empty());

    audio->stop();
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio part is shut between plays";
    const qsizetype stoppedAt = pulse->samples();
    ASSERT_TRUE(waitFor([&] { return pulse->samples() >= stoppedAt + recordRate * 6 / 10; }, 3000));
    EXPECT_LT(rms(pulse->recorded, stoppedAt + recordRate * 3 / 10, stoppedAt + recordRate * 6 / 10),
              PrivatePulse::silent);

    // Once, then the play ends by itself.
    const qsizetype beepAt = pulse->samples();
    ASSERT_TRUE(audio->beep());
    ASSERT_TRUE(waitFor([&] { return !audio->isPlaying(); }, 3000));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const qsizetype endedAt = pulse->samples();
    ASSERT_TRUE(waitFor([&] { return pulse->samples() >= endedAt + recordRate * 3 / 10; }, 3000));
    // The alert is 20 slices long. The recording of a stream's first moments
    // may lose part of it (a bare SDL program shows the same), so
    // "heard at all" is the bound below, "not repeated" the one above.
    const int beepSlices = loudSlices(*pulse, beepAt, pulse->samples());
    EXPECT_GE(beepSlices, 5);
    EXPECT_LE(beepSlices, 22);

    std::printf("[ sdl ] open %lld ms, sound in the recording %lld ms after play()\n", qlonglong(openMs),
                qlonglong(heardMs));
}

TEST_F(SdlRealAudio, RingFindsAServerThatStartsLateAndOneThatRestarts) {
    const auto alarm = audio->load(QStringLiteral(":/sounds/Alarm.wav"));
    QElapsedTimer failing;
    failing.start();
    EXPECT_FALSE(audio->play(alarm, true));
    const qint64 failMs = failing.elapsed();
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_FALSE(audio->outputOpen());

    if (!pulse->startServer())
        GTEST_SKIP() << "the private PulseAudio server did not start";
    QElapsedTimer finding;
    finding.start();
    ASSERT_TRUE(waitFor([&] { return audio->outputOpen(); }, 2500)) << "the retry did not find the server";
    const qint64 findMs = finding.elapsed();
    EXPECT_EQ(changes, std::vector<bool>{true});
    ASSERT_TRUE(pulse->startRecording());
    EXPECT_GE(pulse->waitForSound(0, 4000), 0) << "open, but the recording stayed silent";

    // The server dies under the open stream and comes back.
    pulse->stopRecording();
    pulse->stopServer();
    ASSERT_TRUE(waitFor([&] { return changes.size() == 2; }, 1500)) << "the lost server went unnoticed";
    EXPECT_FALSE(changes.back());
    EXPECT_TRUE(audio->isPlaying());
    ASSERT_TRUE(pulse->startServer()) << "the private PulseAudio server did not start again";
    ASSERT_TRUE(waitFor([&] { return audio->outputOpen(); }, 2500)) << "the retry did not find the new server";
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(pulse->startRecording());
    EXPECT_GE(pulse->waitForSound(0, 4000), 0) << "open again, but the recording stayed silent";

    audio->stop();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    std::printf("[ sdl ] failed open %lld ms, late server found %lld ms after it was up\n", qlonglong(failMs),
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

// SDL 2.26 crashes inside SDL_InitSubSystem on a server without a sink; the
// output must not let it near one, before the first sink comes, nor after the
// only sink has gone in the middle of a ring.
TEST_F(SdlRealAudio, ServerWithoutOutputIsNeverOpenedAndTheRingGoesOnWhenOneComes) {
    if (!pulse->startServer(false))
        GTEST_SKIP() << "the private PulseAudio server did not start";
    const OutputLog log;
    const auto alarm = audio->load(QStringLiteral(":/sounds/Alarm.wav"));
    EXPECT_FALSE(audio->play(alarm, true));
    QTest::qWait(int(Playback::pollMs * Playback::retryPolls * 2 + 500)); // two retries
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_FALSE(audio->outputOpen());

    ASSERT_TRUE(pulse->loadSink());
    ASSERT_TRUE(waitFor([&] { return audio->outputOpen(); }, 2500)) << "the retry did not find the new sink";
    ASSERT_TRUE(pulse->startRecording());
    EXPECT_GE(pulse->waitForSound(0, 4000), 0) << "open, but the recording stayed silent";

    pulse->stopRecording();
    ASSERT_TRUE(pulse->unloadSink());
    ASSERT_TRUE(waitFor([&] { return changes.size() == 2; }, 2500)) << "the lost sink went unnoticed";
    QTest::qWait(int(Playback::pollMs * Playback::retryPolls * 2 + 500));
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_FALSE(audio->outputOpen());
    audio->stop();

    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // One line as the output goes, one as it comes back: not one for every retry.
    EXPECT_EQ(OutputLog::lines(), (QStringList{"No sound output: the sound server has no output device",
                                               "Sound output is back, through pulseaudio",
                                               "No sound output: the sound server has no output device"}));
}

} // namespace
