// The play/retry state machine of the sound output, and its preparation of a
// play a few seconds ahead (and its end with the application that asked for
// it), on a fake device and simulated time.
#include "platform/sound/AudioDevice.h"
#include "platform/sound/PcmClip.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/Voice.h"
#include "support/AlarmFixture.h"
#include "support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

using platform::OutputState;
using platform::SoundOutput;
using platform::sound::PcmClip;
using platform::sound::Voice;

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

TEST(SoundVoice, LoopsWithoutAGapAndSinglePlaysEndInSilenceWhateverTheBufferSize) {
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

TEST(SoundVoice, SinglePlayFinishesOnlyAfterItsTailOfSilenceAndRewindStartsAgain) {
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

TEST(SoundTone, StandInAlertIsAShort880HzTone) {
    const auto tone = platform::sound::toneClip(880, 200);
    EXPECT_EQ(tone->durationMs(), 200);
    const auto& s = tone->samples();
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    EXPECT_NEAR(crossings, 2 * 880 * 200 / 1000, 4);
    EXPECT_GT(*std::max_element(s.begin(), s.end()), 10000);
    EXPECT_LT(std::abs(s.front()) + std::abs(s.back()), 200) << "starts and ends without a click";
}

// ---------------------------------------------------------------- play state machine

// What the fake device went through; the playback owns the device itself.
struct DeviceLine {
    bool failOpen = false;    // no output can be opened now
    bool pausedFails = false; // an output opened ahead turns out not to work when started
    bool serverUp = true;     // false: the open output stops, as when its server dies
    bool answering = true;    // false: the server takes the connection and never answers
    bool muted = false;       // the device plays on a muted sink
    bool suspended = false;   // the device plays on a suspended sink
    bool held = false;        // open or opening, to be closed
    bool open = false;        // started and sounding
    bool failed = false;      // the output held failed
    int opens = 0;
    int pausedOpens = 0;
    int closes = 0;
    std::optional<qint64> startAt;
    Voice* voice = nullptr;
};

class FakeDevice : public platform::sound::AudioDevice {
public:
    explicit FakeDevice(DeviceLine& line) : line(line) {}
    void open(Voice& voice) override {
        EXPECT_FALSE(line.held) << "opened twice";
        ++line.opens;
        line.held = true;
        line.failed = line.failOpen;
        if (line.failed)
            return;
        line.open = true;
        line.serverUp = true;
        line.voice = &voice;
    }
    void openPaused(Voice& voice) override {
        EXPECT_FALSE(line.held) << "opened twice";
        ++line.pausedOpens;
        line.held = true;
        line.failed = line.failOpen;
        line.serverUp = true;
        line.voice = &voice;
    }
    void startAt(qint64 dueMs) override {
        line.startAt = dueMs;
        start();
    }
    void start() override {
        if (line.pausedFails) {
            line.failed = true;
            line.open = false;
            line.voice = nullptr;
            return;
        }
        line.open = true;
    }
    platform::OutputState state() override {
        if (!line.held)
            return platform::OutputState::Opening;
        if (line.failed || !line.serverUp)
            return platform::OutputState::NoOutput;
        if (!line.answering)
            return platform::OutputState::Opening;
        if (line.muted)
            return platform::OutputState::Muted;
        return line.suspended ? platform::OutputState::Suspended : platform::OutputState::Playing;
    }
    void close() override {
        EXPECT_TRUE(line.held) << "closed while not open";
        ++line.closes;
        line.held = line.open = line.failed = false;
        line.voice = nullptr;
    }
    QString failure() const override { return QStringLiteral("no server"); }
    QString name() const override { return QStringLiteral("fake"); }

private:
    DeviceLine& line;
};

class SoundPlaybackTest : public ::testing::Test {
protected:
    static constexpr qint64 retryMs = SoundOutput::pollMs * SoundOutput::retryPolls;

    SoundPlaybackTest() {
        playback.setOutputChanged([this](OutputState state) { changes.push_back(state); });
    }

    std::vector<qint16> pull(std::size_t count) {
        EXPECT_TRUE(line.voice);
        return line.voice ? pullFrom(*line.voice, count, 64) : std::vector<qint16>{};
    }

    SimulatedTime time{QDateTime(QDate(2024, 3, 1), QTime(6, 59, 57))};
    DeviceLine line;
    SoundOutput playback{time, std::make_unique<FakeDevice>(line)};
    std::vector<OutputState> changes;
    std::shared_ptr<const PcmClip> clip = countingClip(100);

    bool outputIs(OutputState state) const { return playback.outputState() == state; }
};

constexpr OutputState playing = OutputState::Playing;
constexpr OutputState noOutput = OutputState::NoOutput;

TEST_F(SoundPlaybackTest, FailedOpenIsRetriedEveryIntervalUntilAServerTurnsUp) {
    line.failOpen = true;
    playback.play(clip, true);
    EXPECT_TRUE(outputIs(noOutput));
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_FALSE(outputIs(playing));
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
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(changes, std::vector<OutputState>{playing});
    EXPECT_EQ(pull(3), (std::vector<qint16>{1, 2, 3}));
}

TEST_F(SoundPlaybackTest, LostDeviceIsClosedAndTheLoopReopensFromTheStart) {
    playback.play(clip, true);
    ASSERT_TRUE(outputIs(playing));
    pull(250); // somewhere in the third round of the loop
    line.serverUp = false;
    time.advance(SoundOutput::pollMs);
    EXPECT_EQ(line.closes, 1);
    EXPECT_TRUE(outputIs(noOutput));
    EXPECT_EQ(changes, std::vector<OutputState>{noOutput});

    // The server is not back at the first retry, then is at the next.
    line.failOpen = true;
    time.advance(retryMs);
    EXPECT_EQ(line.opens, 2);
    line.failOpen = false;
    time.advance(retryMs);
    EXPECT_EQ(line.opens, 3);
    EXPECT_EQ(changes, (std::vector<OutputState>{noOutput, playing}));
    EXPECT_EQ(pull(3), (std::vector<qint16>{1, 2, 3}));
    EXPECT_TRUE(playback.isPlaying());
}

TEST_F(SoundPlaybackTest, SinglePlayEndsOnceItsTailHasPlayed) {
    playback.play(clip, false);
    ASSERT_TRUE(outputIs(playing));
    pull(100 + Voice::tailMs / 2);
    time.advance(SoundOutput::pollMs);
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_TRUE(line.open);

    pull(Voice::tailMs);
    time.advance(SoundOutput::pollMs);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(outputIs(playing));
    EXPECT_EQ(line.closes, 1);
    EXPECT_EQ(time.enabledTimerCount(), 0);
    EXPECT_TRUE(changes.empty()) << "the end of a play is not an output change";
}

TEST_F(SoundPlaybackTest, SinglePlayThatNeverFindsADeviceIsGivenUp) {
    line.failOpen = true;
    playback.play(clip, false);
    EXPECT_TRUE(outputIs(noOutput));
    time.advance(SoundOutput::pollMs * (SoundOutput::singlePlayPatiencePolls - 1));
    EXPECT_TRUE(playback.isPlaying());
    time.advance(SoundOutput::pollMs);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_EQ(time.enabledTimerCount(), 0);

    // A server that turns up afterwards does not bring the old play back.
    line.failOpen = false;
    const int opens = line.opens;
    time.advance(60 * 1000);
    EXPECT_EQ(line.opens, opens);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SoundPlaybackTest, StopReleasesEverythingOnceAndIsIdempotent) {
    playback.stop();
    EXPECT_EQ(line.closes, 0);

    playback.play(clip, true);
    ASSERT_TRUE(outputIs(playing));
    playback.stop();
    playback.stop();
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(line.closes, 1);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(outputIs(playing));
    EXPECT_EQ(time.enabledTimerCount(), 0);

    // A stopped play stays stopped while the server comes and goes.
    time.advance(60 * 1000);
    EXPECT_EQ(line.opens, 1);
    EXPECT_TRUE(changes.empty());

    // A play that was retrying stops retrying.
    line.failOpen = true;
    playback.play(clip, true);
    EXPECT_TRUE(outputIs(noOutput));
    playback.stop();
    time.advance(60 * 1000);
    EXPECT_EQ(line.opens, 2);
}

TEST_F(SoundPlaybackTest, NewPlayReplacesTheOldOneOnAFreshDevice) {
    playback.play(clip, true);
    ASSERT_TRUE(outputIs(playing));
    pull(50);
    playback.play(countingClip(3), false);
    ASSERT_TRUE(outputIs(playing));
    EXPECT_EQ(line.closes, 1);
    EXPECT_EQ(line.opens, 2);
    EXPECT_EQ(pull(5), (std::vector<qint16>{1, 2, 3, 0, 0}));
    EXPECT_TRUE(changes.empty());
}

TEST_F(SoundPlaybackTest, CallbackMayStopThePlayAndDestroyingThePlaybackClosesTheDevice) {
    playback.setOutputChanged([this](OutputState state) {
        changes.push_back(state);
        playback.stop();
    });
    playback.play(clip, true);
    ASSERT_TRUE(outputIs(playing));
    line.serverUp = false;
    time.advance(10 * 1000);
    EXPECT_EQ(changes, std::vector<OutputState>{noOutput});
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_EQ(line.opens, 1);

    DeviceLine other;
    {
        SoundOutput scoped(time, std::make_unique<FakeDevice>(other));
        scoped.play(clip, true);
        EXPECT_FALSE(scoped.prepare(countingClip(3), false)) << "a play in force is left alone";
        EXPECT_EQ(other.pausedOpens, 0);
    }
    EXPECT_EQ(other.closes, 1);
}

// An open takes its time in the background: the caller hears nothing until
// its outcome is known, then the outcome; a retry under way is no news.
TEST_F(SoundPlaybackTest, OutcomeOfAnOpenIsToldOnceKnownAndRetriesAreNoNews) {
    line.answering = false;
    playback.play(clip, true);
    EXPECT_TRUE(outputIs(OutputState::Opening));
    time.advance(1000);
    EXPECT_TRUE(changes.empty());

    line.failed = true; // the device gave up on a server that never answered
    time.advance(SoundOutput::pollMs);
    EXPECT_EQ(changes, std::vector<OutputState>{noOutput});
    EXPECT_EQ(line.closes, 1);
    time.advance(retryMs);
    EXPECT_EQ(line.opens, 2);
    EXPECT_TRUE(line.held);
    EXPECT_TRUE(outputIs(noOutput)) << "a retry under way hid the missing output";

    line.answering = true;
    time.advance(SoundOutput::pollMs);
    EXPECT_EQ(changes, (std::vector<OutputState>{noOutput, playing}));
}

// A sink that is muted or suspended plays in silence: said as it happens, and
// when it is heard again, once each.
TEST_F(SoundPlaybackTest, MutedAndSuspendedOutputsAreToldAsTheyChange) {
    line.muted = true;
    playback.play(clip, true);
    EXPECT_TRUE(outputIs(OutputState::Muted));
    time.advance(1000);
    EXPECT_TRUE(changes.empty());
    line.muted = false;
    line.suspended = true;
    time.advance(SoundOutput::pollMs);
    line.suspended = false;
    time.advance(SoundOutput::pollMs);
    time.advance(1000);
    EXPECT_EQ(changes, (std::vector<OutputState>{OutputState::Suspended, playing}));
    EXPECT_EQ(line.opens, 1) << "a silent output is not a lost one";
}

// ---------------------------------------------------------------- a play prepared ahead

// The server restarts in the seconds before the moment: the prepared output
// died with it, and is opened again, paused, as soon as the server is back,
// so the moment still finds an output that starts by itself.
TEST_F(SoundPlaybackTest, PreparedOutputThatDiedIsReplacedBeforeItsMoment) {
    const qint64 due = time.wallMs() + 3000;
    const auto ready = playback.prepare(clip, true);
    time.advance(1500);
    line.serverUp = false;
    line.failOpen = true;
    time.advance(700);
    EXPECT_GE(line.pausedOpens, 2);
    line.failOpen = false;
    time.advance(780);
    playback.startAt(ready, due);
    EXPECT_EQ(line.startAt, due);
    EXPECT_TRUE(line.open);
    time.advance(24);
    EXPECT_TRUE(playback.play(ready));
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(line.opens, 0) << "the play opened afresh on its moment";
    EXPECT_EQ(pull(2), (std::vector<qint16>{1, 2}));
}

TEST_F(SoundPlaybackTest, PreparedPlayStartsOnItsMomentAndIsTakenOverByItsHandle) {
    const qint64 due = time.wallMs() + 3000;
    const auto ready = playback.prepare(clip, true);
    EXPECT_EQ(line.pausedOpens, 1);
    EXPECT_FALSE(line.open) << "silent until told its moment";
    EXPECT_FALSE(playback.isPlaying());
    time.advance(2980);
    EXPECT_FALSE(line.startAt) << "started without being told";

    playback.startAt(ready, due);
    playback.startAt(ready, due + 1000); // a second word changes nothing
    EXPECT_EQ(line.startAt, due);
    EXPECT_TRUE(line.open);
    EXPECT_EQ(pull(10), (std::vector<qint16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // The ringing tick runs a few milliseconds after the second and finds its sound playing.
    time.advance(24);
    EXPECT_TRUE(playback.play(ready));
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(line.opens, 0);
    EXPECT_EQ(line.closes, 0);
    EXPECT_EQ(pull(3), (std::vector<qint16>{11, 12, 13})) << "taken over without a restart";
    EXPECT_FALSE(playback.play(ready)) << "a handle takes its play over once";
    EXPECT_EQ(line.closes, 0);

    // From here it is an ordinary ring: a lost server is retried.
    line.serverUp = false;
    time.advance(SoundOutput::pollMs);
    EXPECT_EQ(changes, std::vector<OutputState>{noOutput});
    time.advance(retryMs);
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(changes, (std::vector<OutputState>{noOutput, playing}));
    playback.stop();
    EXPECT_EQ(line.closes, 2);
}

// A preparation that no play takes over is closed again by whatever ends it,
// and its handle does nothing afterwards, not even to a later preparation.
TEST_F(SoundPlaybackTest, PreparationEndsByItsHandleOrByWhateverReplacesIt) {
    enum class Then { Cancelled, CancelledAfterItsMoment, Stopped, OtherSoundPlayed, PreparedAgain };
    for (Then then :
         {Then::Cancelled, Then::CancelledAfterItsMoment, Then::Stopped, Then::OtherSoundPlayed, Then::PreparedAgain}) {
        SCOPED_TRACE(int(then));
        DeviceLine device;
        SoundOutput scoped(time, std::make_unique<FakeDevice>(device));
        const qint64 due = time.wallMs() + 2000;
        const auto ready = scoped.prepare(clip, true);
        switch (then) {
        case Then::Cancelled:
            time.advance(1000);
            scoped.cancel(ready);
            break;
        case Then::CancelledAfterItsMoment:
            scoped.startAt(ready, due);
            time.advance(2000);
            EXPECT_TRUE(device.open);
            scoped.cancel(ready);
            EXPECT_FALSE(device.open);
            break;
        case Then::Stopped:
            time.advance(1000);
            scoped.stop();
            break;
        case Then::OtherSoundPlayed:
            time.advance(2000);
            scoped.play(countingClip(3), true);
            EXPECT_EQ(scoped.outputState(), playing);
            EXPECT_EQ(device.opens, 1) << "the other sound on an output of its own";
            EXPECT_TRUE(device.held);
            scoped.stop();
            break;
        case Then::PreparedAgain: {
            const auto next = scoped.prepare(clip, true);
            EXPECT_FALSE(next == ready);
            scoped.cancel(ready);
            scoped.startAt(ready, due);
            EXPECT_TRUE(device.held) << "the old handle reached the new preparation";
            EXPECT_FALSE(device.startAt);
            scoped.cancel(next);
            break;
        }
        }
        scoped.startAt(ready, due);
        EXPECT_FALSE(scoped.play(ready));
        EXPECT_FALSE(device.held);
        EXPECT_FALSE(device.open);
        EXPECT_FALSE(scoped.isPlaying());
        EXPECT_EQ(device.pausedOpens, then == Then::PreparedAgain ? 2 : 1);
        EXPECT_EQ(device.closes, then == Then::OtherSoundPlayed || then == Then::PreparedAgain ? 2 : 1);
        EXPECT_EQ(time.enabledTimerCount(), 0);
    }
}

// A cancellation comes too late for a preparation that the ring has taken over.
TEST_F(SoundPlaybackTest, CancellingLeavesAPlayInForceAlone) {
    const auto ready = playback.prepare(clip, true);
    playback.startAt(ready, time.wallMs() + 2000);
    time.advance(2000);
    EXPECT_TRUE(playback.play(ready));
    EXPECT_TRUE(outputIs(playing));
    playback.cancel(ready);
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(line.closes, 0);
    EXPECT_EQ(pull(2), (std::vector<qint16>{1, 2}));
}

// The ring's sound asks the alarm from a timer of its own whether a prepared
// ring still comes. An application that ends before the moment takes its
// preparation and that question with it (ASan reports a question that reaches
// an object that is gone).
TEST(SoundPreparationOwner, ApplicationEndedBeforeThePreparedMomentTakesItsPreparationWithIt) {
    AlarmScene scene;
    DeviceLine device;
    platform::SoundOutput output(scene.time, std::make_unique<FakeDevice>(device));
    platform::Platform withOutput = scene.bundle();
    withOutput.audio = &output;
    scene.replaceApp(withOutput);
    scene.startWith(QTime(7, 29, 50), QTime(7, 30));
    scene.pickEntry2();
    scene.runUntil(QTime(7, 29, 59));
    EXPECT_EQ(device.pausedOpens, 1);
    EXPECT_TRUE(device.held);

    scene.app.reset(); // before its sound output goes
    EXPECT_FALSE(device.held);
    scene.time.advance(2000);
    EXPECT_FALSE(device.startAt) << "the preparation went on without its application";
    EXPECT_EQ(scene.time.enabledTimerCount(), 0);
}

// No server a few seconds ahead (or it went away since): the ringing tick
// opens afresh as it would without a preparation, so a server that came up
// meanwhile is found at once, and a missing one is retried.
TEST_F(SoundPlaybackTest, FailedEarlyOpenLeavesTheRingToOpenAfresh) {
    line.pausedFails = true;
    auto ready = playback.prepare(clip, true);
    playback.startAt(ready, time.wallMs() + 20);
    time.advance(3000);
    EXPECT_FALSE(line.open);

    EXPECT_TRUE(playback.play(ready));
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(pull(2), (std::vector<qint16>{1, 2}));
    playback.stop();

    line.failOpen = true;
    ready = playback.prepare(clip, true);
    playback.startAt(ready, time.wallMs() + 20);
    time.advance(3000);
    EXPECT_TRUE(playback.play(ready));
    EXPECT_TRUE(outputIs(noOutput));
    EXPECT_TRUE(playback.isPlaying());
    line.failOpen = false;
    time.advance(retryMs);
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(changes, std::vector<OutputState>{playing});
}

} // namespace
