#pragma once

#include "platform/sound/PcmClip.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform::sound {

// Decodes the bytes of a RIFF/WAVE file of 16-bit integer PCM, mono or
// stereo, at any rate a sound server takes: the form the program's own sounds
// are made in. Throws UnsupportedFormatError naming `name` for anything else,
// for a file that is cut short before its samples, and for one that holds none.
std::shared_ptr<const PcmClip> decodeWav(const QByteArray& bytes, const QString& name);

} // namespace platform::sound
