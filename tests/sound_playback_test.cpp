// The play/retry state machine of the sound output, and its preparation of a
// ring a few seconds ahead (and its end with the application that asked for
// it), on a fake device and simulated time.
#include "platform/sound/AudioDevice.h"
#include "platform/sound/PcmClip.h"
#include "platform/sound/Playback.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/Voice.h"
#include "support/AlarmFixture.h"
#include "support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

using platform::OutputState;
using platform::sound::PcmClip;
using platform::sound::Playback;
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
    static constexpr qint64 retryMs = Playback::pollMs * Playback::retryPolls;

    SoundPlaybackTest() {
        playback.setOutputChanged([this](OutputState state) { changes.push_back(state); });
    }

    std::vector<qint16> pull(std::size_t count) {
        EXPECT_TRUE(line.voice);
        return line.voice ? pullFrom(*line.voice, count, 64) : std::vector<qint16>{};
    }

    SimulatedTime time{QDateTime(QDate(2024, 3, 1), QTime(6, 59, 57))};
    DeviceLine line;
    Playback playback{time, time, std::make_unique<FakeDevice>(line)};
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
    time.advance(Playback::pollMs);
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
    time.advance(Playback::pollMs);
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_TRUE(line.open);

    pull(Voice::tailMs);
    time.advance(Playback::pollMs);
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
        Playback scoped(time, time, std::make_unique<FakeDevice>(other));
        scoped.play(clip, true);
        scoped.prepare(countingClip(3), false, time.wallMs() + 2000, [] { return true; });
        EXPECT_EQ(other.pausedOpens, 0) << "a play in force is left alone";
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
    time.advance(Playback::pollMs);
    EXPECT_EQ(changes, std::vector<OutputState>{noOutput});
    EXPECT_EQ(line.closes, 1);
    time.advance(retryMs);
    EXPECT_EQ(line.opens, 2);
    EXPECT_TRUE(line.held);
    EXPECT_TRUE(outputIs(noOutput)) << "a retry under way hid the missing output";

    line.answering = true;
    time.advance(Playback::pollMs);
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
    time.advance(Playback::pollMs);
    line.suspended = false;
    time.advance(Playback::pollMs);
    time.advance(1000);
    EXPECT_EQ(changes, (std::vector<OutputState>{OutputState::Suspended, playing}));
    EXPECT_EQ(line.opens, 1) << "a silent output is not a lost one";
}

// ---------------------------------------------------------------- a ring prepared ahead

// The server restarts in the seconds before the moment: the prepared output
// died with it, and is opened again, paused, as soon as the server is back,
// so the moment still finds an output that starts by itself.
TEST_F(SoundPlaybackTest, PreparedOutputThatDiedIsReplacedBeforeItsMoment) {
    const qint64 due = time.wallMs() + 3000;
    playback.prepare(clip, true, due, [] { return true; });
    time.advance(1500);
    line.serverUp = false;
    line.failOpen = true;
    time.advance(700);
    EXPECT_GE(line.pausedOpens, 2);
    line.failOpen = false;
    time.advance(800 - Playback::confirmLeadMs);
    EXPECT_EQ(line.startAt, due);
    EXPECT_TRUE(line.open);
    time.advance(Playback::confirmLeadMs + 4);
    playback.play(clip, true);
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(line.opens, 0) << "the ring opened afresh on its moment";
    EXPECT_EQ(pull(2), (std::vector<qint16>{1, 2}));
}

TEST_F(SoundPlaybackTest, PreparedRingStartsOnItsMomentAndTheRingingTickTakesItOver) {
    const qint64 due = time.wallMs() + 3000;
    int asked = 0;
    playback.prepare(clip, true, due, [&] { return ++asked > 0; });
    playback.prepare(clip, true, due, [&] { return ++asked > 0; }); // the next tick says it again
    EXPECT_EQ(line.pausedOpens, 1);
    EXPECT_FALSE(line.open) << "silent until the moment";
    EXPECT_FALSE(playback.isPlaying());

    time.advance(3000 - Playback::confirmLeadMs - 1);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(line.startAt);
    time.advance(1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(line.startAt, due) << "the device is told the moment itself, not the time of asking";
    EXPECT_TRUE(line.open);
    EXPECT_EQ(pull(10), (std::vector<qint16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // The ringing tick runs a few milliseconds after the second and finds its sound playing.
    time.advance(Playback::confirmLeadMs + 4);
    playback.play(clip, true);
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(line.opens, 0);
    EXPECT_EQ(line.closes, 0);
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(pull(3), (std::vector<qint16>{11, 12, 13})) << "taken over without a restart";
    EXPECT_FALSE(playback.prepared());

    // From here it is an ordinary ring: a lost server is retried.
    line.serverUp = false;
    time.advance(Playback::pollMs);
    EXPECT_EQ(changes, std::vector<OutputState>{noOutput});
    time.advance(retryMs);
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(changes, (std::vector<OutputState>{noOutput, playing}));
    playback.stop();
    EXPECT_EQ(line.closes, 2);
}

// A preparation that no ring follows is closed again, and whatever did
// sound stops. One cancelled is not asked about any more.
TEST_F(SoundPlaybackTest, PreparationWithoutItsRingIsClosedAgain) {
    enum class Then { NotConfirmed, NeverTakenOver, Stopped, OtherSoundPlayed, Cancelled, CancelledAfterItsMoment };
    for (Then then : {Then::NotConfirmed, Then::NeverTakenOver, Then::Stopped, Then::OtherSoundPlayed, Then::Cancelled,
                      Then::CancelledAfterItsMoment}) {
        SCOPED_TRACE(int(then));
        DeviceLine device;
        Playback scoped(time, time, std::make_unique<FakeDevice>(device));
        const qint64 due = time.wallMs() + 2000;
        int asked = 0;
        scoped.prepare(clip, true, due, [then, &asked] {
            ++asked;
            return then != Then::NotConfirmed;
        });
        switch (then) {
        case Then::NotConfirmed:
            time.advance(2000);
            EXPECT_FALSE(device.startAt);
            break;
        case Then::NeverTakenOver:
            time.advance(2000 + Playback::takeOverMs - 1);
            EXPECT_TRUE(device.open);
            time.advance(1);
            break;
        case Then::Stopped:
            time.advance(1000);
            scoped.stop();
            time.advance(2000);
            EXPECT_FALSE(device.startAt);
            break;
        case Then::OtherSoundPlayed:
            time.advance(2000);
            scoped.play(countingClip(3), true);
            EXPECT_EQ(scoped.outputState(), playing);
            EXPECT_EQ(device.opens, 1) << "the other sound on an output of its own";
            EXPECT_TRUE(device.held);
            scoped.stop();
            break;
        case Then::Cancelled:
            time.advance(1000);
            scoped.cancelPreparation();
            time.advance(2000);
            EXPECT_EQ(asked, 0);
            EXPECT_FALSE(device.startAt);
            break;
        case Then::CancelledAfterItsMoment:
            time.advance(2000);
            EXPECT_TRUE(device.open);
            scoped.cancelPreparation();
            EXPECT_FALSE(device.open);
            time.advance(Playback::takeOverMs);
            EXPECT_EQ(asked, 1);
            break;
        }
        EXPECT_FALSE(device.held);
        EXPECT_FALSE(scoped.prepared());
        EXPECT_FALSE(scoped.isPlaying());
        EXPECT_EQ(device.pausedOpens, 1);
        EXPECT_EQ(device.closes, then == Then::OtherSoundPlayed ? 2 : 1);
        EXPECT_EQ(time.enabledTimerCount(), 0);
    }
}

// A cancellation comes too late for a preparation that the ring has taken over.
TEST_F(SoundPlaybackTest, CancellingLeavesAPlayInForceAlone) {
    playback.prepare(clip, true, time.wallMs() + 2000, [] { return true; });
    time.advance(2000);
    playback.play(clip, true);
    EXPECT_TRUE(outputIs(playing));
    playback.cancelPreparation();
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(line.closes, 0);
    EXPECT_EQ(pull(2), (std::vector<qint16>{1, 2}));
}

// The output asks from a timer of its own whether a prepared ring is still
// due. An application that ends before the moment takes its preparation with
// it: the question would reach an object that is gone (ASan reports that).
TEST(SoundPreparationOwner, ApplicationEndedBeforeThePreparedMomentIsNeverAsked) {
    AlarmScene scene;
    DeviceLine device;
    platform::SoundOutput output(scene.time, scene.time, std::make_unique<FakeDevice>(device));
    platform::Platform withOutput = scene.bundle();
    withOutput.audio = &output;
    scene.replaceApp(withOutput);
    scene.startWith(QTime(7, 29, 50), QTime(7, 30));
    scene.pickEntry2();
    scene.runUntil(QTime(7, 29, 59));
    EXPECT_TRUE(output.prepared());
    EXPECT_TRUE(device.held);

    scene.app.reset(); // before its sound output goes
    EXPECT_FALSE(output.prepared());
    EXPECT_FALSE(device.held);
    scene.time.advance(2000);
    EXPECT_FALSE(device.startAt) << "the preparation went on without its application";
}

// No server a few seconds ahead (or it went away since): the ringing tick
// opens afresh as it would without a preparation, so a server that came up
// meanwhile is found at once, and a missing one is retried.
TEST_F(SoundPlaybackTest, FailedEarlyOpenLeavesTheRingToOpenAfresh) {
    line.pausedFails = true;
    playback.prepare(clip, true, time.wallMs() + 3000, [] { return true; });
    time.advance(3000);
    EXPECT_FALSE(line.open);

    playback.play(clip, true);
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(line.opens, 1);
    EXPECT_EQ(pull(2), (std::vector<qint16>{1, 2}));
    playback.stop();

    line.failOpen = true;
    playback.prepare(clip, true, time.wallMs() + 3000, [] { return true; });
    time.advance(3000);
    playback.play(clip, true);
    EXPECT_TRUE(outputIs(noOutput));
    EXPECT_TRUE(playback.isPlaying());
    line.failOpen = false;
    time.advance(retryMs);
    EXPECT_TRUE(outputIs(playing));
    EXPECT_EQ(changes, std::vector<OutputState>{playing});
}

} // namespace
