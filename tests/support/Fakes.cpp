/*
 * Implements the fakes whose behaviour takes more than one line: the audio output, the bundle of
 * all fakes and the ring notice's clicks. FakeAudio keeps what plays now and at most one held
 * preparation, and logs every load, start, stop and cancel. prepare hands out a numbered handle,
 * startAt records when that handle should begin, and play(handle) takes it over; a direct play, a
 * beep or a stop drops whatever is held. FakePlatform points the preferences into its temporary
 * home and gives the audio its clock, so each start is stamped with simulated time.
 */
#include "support/Fakes.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>

std::shared_ptr<const platform::SoundClip> FakeAudio::load(const QString& path) {
    loads << path;
    // The path is logged before the existence check, so a failed load still shows in `loads`.
    if (!QFile::exists(path))
        throw IoError(QStringLiteral("no such file: %1").arg(path));
    return std::make_shared<Clip>(path);
}

namespace {
QString pathOf(const platform::SoundClip* clip) {
    if (clip == nullptr)
        return QStringLiteral("beep");
    // No clip reads as "beep"; a clip not made by this fake reads as "?".
    const auto* fake = dynamic_cast<const FakeAudio::Clip*>(clip);
    return fake ? fake->path : QStringLiteral("?");
}
} // namespace

void FakeAudio::play(std::shared_ptr<const platform::SoundClip> clip, bool loop) {
    holding = {};
    playing = pathOf(clip.get());
    looping = loop;
    noteStart();
}

void FakeAudio::beep() {
    holding = {};
    playing = QStringLiteral("beep");
    looping = false;
    noteStart();
}

platform::PreparedPlay FakeAudio::prepare(std::shared_ptr<const platform::SoundClip> clip, bool loop) {
    // As the real output: a play in force is left alone.
    if (playing)
        return {};
    // Handles count up, so no two preparations share one; the new handle replaces the held one,
    // but every preparation stays in `prepared`.
    holding = platform::PreparedPlay(++lastHandle);
    // The loop flag is kept only for a real clip, so a beep is never recorded as looping.
    prepared.push_back({pathOf(clip.get()), clip ? loop : false, holding, std::nullopt});
    return holding;
}

const FakeAudio::Preparation* FakeAudio::held() const {
    for (const Preparation& p : prepared) {
        if (holding && p.play == holding)
            return &p;
    }
    return nullptr;
}

void FakeAudio::startAt(platform::PreparedPlay play, qint64 dueMs) {
    for (Preparation& p : prepared) {
        // Only the preparation still held is timed; a cancelled or replaced handle is ignored.
        if (play && p.play == play && play == holding)
            p.startAtMs = dueMs;
    }
}

bool FakeAudio::play(platform::PreparedPlay play) {
    const Preparation* p = held();
    // Fails unless the handle is the one still held; a successful take-over releases it, so the
    // same handle cannot start twice.
    if (!p || !(p->play == play))
        return false;
    playing = p->path;
    looping = p->loop;
    holding = {};
    noteStart();
    return true;
}

void FakeAudio::cancel(platform::PreparedPlay play) {
    // Cancelling a handle that is not held does nothing and is not counted.
    if (play && play == holding) {
        holding = {};
        ++cancellations;
    }
}

void FakeAudio::noteStart() {
    // `playing` is read here without a check, so every caller sets it first.
    started << *playing;
    if (clock)
        startedAtMs.push_back(clock->now().toMSecsSinceEpoch());
    if (onStart)
        onStart();
}

void FakeAudio::stop() {
    holding = {};
    playing.reset();
    ++stops;
}

void FakeAudio::setOutput(platform::OutputState state) {
    // The callback fires only when the reported state changes; while nothing plays, outputState
    // stays Opening, so a change made then fires nothing.
    const platform::OutputState before = outputState();
    output = state;
    if (outputChanged && before != outputState())
        outputChanged(outputState());
}

FakePlatform::FakePlatform(const QDateTime& start) : time(start) {
    environment.preferences = QDir(home.path()).filePath(QStringLiteral(".config/tockwell"));
    audio.clock = &time;
}

platform::Platform FakePlatform::bundle() {
    // The simulated time fills two places in the bundle.
    platform::Platform fakes{&time,        &time,  &messageBox,  &clipboard,  &urls,       &process,      &desktop,
                             &statusItems, &audio, &environment, files.get(), &ringNotice, &missedNotice, &sleepWatch};
    fakes.wakeAlarm = &wakeAlarm;
    fakes.sleepBlock = &sleepBlock;
    return fakes;
}

void FakeRingNotice::click(const QString& action, const QString& token) const {
    // An unknown action, or one with no handler set, is ignored.
    if (action == QLatin1String("stop") && handlers.stop)
        handlers.stop();
    else if (action == QLatin1String("snooze") && handlers.snooze)
        handlers.snooze();
    else if (action == QLatin1String("open") && handlers.open)
        handlers.open(token);
}
