#include "alarm/SoundCatalogue.h"

#include "platform/Environment.h"
#include "platform/ErrorOutput.h"

#include <QDir>

#include <cstdio>

int SoundCatalogue::match(const QString& name) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (name.compare(QString::fromUtf8(entries[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

std::shared_ptr<const platform::SoundClip> SoundCatalogue::sound(int index) {
    Slot& slot = slots[size_t(index)];
    if (slot.loaded)
        return slot.permaSound;
    slot.loaded = true;
    const QString folder = environment->resourcesFolder();
    if (folder.isEmpty())
        return nullptr;
    const QString path =
        QDir(folder).filePath(QStringLiteral("sounds/") + QString::fromUtf8(entries[size_t(index)].file));
    try {
        slot.permaSound = audio->load(path);
    } catch (const std::exception& e) {
        // The ring goes on with the alert sound; say why on the terminal.
        std::fprintf(stderr, "Tockwell: cannot use the sound %s: %s\n", qPrintable(path), e.what());
    }
    return slot.permaSound;
}

void SoundCatalogue::start(const QString& name) {
    const int index = match(name);
    if (index < 0) {
        // A name from another version, or one edited by hand ("Siren " with a
        // blank after it): an alarm must never ring in silence. The name
        // itself is kept as it is, and printed so that no escape sequence in
        // it reaches the terminal.
        std::fprintf(stderr, "Tockwell: no sound is called \"%s\"; ringing with the alert sound\n",
                     qPrintable(platform::escapedForTerminal(name)));
        audio->beep();
        return;
    }
    const auto clip = index == beepIndex ? nullptr : sound(index);
    if (clip)
        audio->play(clip, true);
    else
        audio->beep();
}

void SoundCatalogue::prepare(const QString& name, qint64 dueMs, std::function<bool()> stillDue) {
    // The same choice as start(), without its complaint about an unknown name.
    const int index = match(name);
    std::shared_ptr<const platform::SoundClip> clip;
    if (index >= 0 && index != beepIndex)
        clip = sound(index);
    audio->prepare({clip, clip != nullptr, dueMs, std::move(stillDue)});
}

void SoundCatalogue::cancelPreparation() {
    audio->cancelPreparation();
}

void SoundCatalogue::stop() {
    audio->stop();
}
