#include "support/Fakes.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>

std::shared_ptr<const platform::SoundClip> FakeAudio::load(const QString& path) {
    loads << path;
    if (!QFile::exists(path))
        throw IoError(QStringLiteral("no such file: %1").arg(path));
    return std::make_shared<Clip>(path);
}

void FakeAudio::play(std::shared_ptr<const platform::SoundClip> clip, bool loop) {
    const auto* fake = dynamic_cast<const Clip*>(clip.get());
    playing = fake ? fake->path : QStringLiteral("?");
    looping = loop;
    noteStart();
}

void FakeAudio::beep() {
    playing = QStringLiteral("beep");
    looping = false;
    noteStart();
}

void FakeAudio::noteStart() {
    started << *playing;
    if (clock)
        startedAtMs.push_back(clock->now().toMSecsSinceEpoch());
    if (onStart)
        onStart();
}

void FakeAudio::stop() {
    playing.reset();
    ++stops;
}

void FakeAudio::setOutput(platform::OutputState state) {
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
    return platform::Platform{&time,        &time,  &messageBox,  &clipboard,  &urls,       &process,      &desktop,
                              &statusItems, &audio, &environment, files.get(), &ringNotice, &missedNotice, &sleepWatch};
}

void FakeRingNotice::click(const QString& action, const QString& token) const {
    if (action == QLatin1String("stop") && handlers.stop)
        handlers.stop();
    else if (action == QLatin1String("snooze") && handlers.snooze)
        handlers.snooze();
    else if (action == QLatin1String("open") && handlers.open)
        handlers.open(token);
}
