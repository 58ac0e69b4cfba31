/*
 * Maps alarm sound names to catalogue indexes and indexes to clips: clipFor() turns the alert
 * sound or an unknown index into null, and sound() reads each entry's file once, keeping even a
 * null result.
 */
#include "alarm/SoundCatalogue.h"

#include "platform/Environment.h"

#include <QDir>

#include <cstdio>

int SoundCatalogue::match(const QString& name) {
    for (size_t i = 0; i < entries.size(); ++i) {
        // "siren" matches entry 5; "Siren " with a trailing blank matches none and gives -1.
        if (name.compare(QString::fromUtf8(entries[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

std::shared_ptr<const platform::SoundClip> SoundCatalogue::sound(int index) {
    Slot& slot = slots[size_t(index)];
    if (slot.loaded)
        return slot.permaSound;
    // Marked before loading, so a missing folder or a failed load is not tried again.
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

std::shared_ptr<const platform::SoundClip> SoundCatalogue::clipFor(int index) {
    if (index < 0 || index == beepIndex)
        return nullptr;
    return sound(index);
}
