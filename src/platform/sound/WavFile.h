#pragma once

#include "platform/sound/PcmClip.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform::sound {

// Decodes the bytes of a RIFF/WAVE file: integer PCM of 8, 16, 24 or 32 bits
// and floating point of 32 or 64 bits, plainly or in the extensible format,
// any rate a sound server takes, any number of channels (mono and stereo are
// kept, the front pair of a file with more). Throws UnsupportedFormatError
// naming `name` for anything else, for a file that is cut short before its
// samples, and for one that holds none.
std::shared_ptr<const PcmClip> decodeWav(const QByteArray& bytes, const QString& name);

} // namespace platform::sound
