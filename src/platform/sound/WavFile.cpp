/*
 * Decodes an in-memory RIFF/WAVE file into an immutable PcmClip of 16-bit samples. decodeWav walks
 * the chunks once, keeping the first fmt chunk and the first data chunk it meets. readFormat
 * checks the format fields against the single accepted layout, and notPlayable builds the
 * UnsupportedFormatError thrown for anything else. The samples are then copied out as
 * little-endian, in whole frames only, so a data chunk cut short mid-frame loses its partial
 * frame.
 */
#include "platform/sound/WavFile.h"

#include "core/Errors.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform::sound {

namespace {

constexpr quint16 formatPcm = 1;
// The one sample format the sounds are made in, and the outputs play.
constexpr quint16 bitsPerSample = 16;
constexpr int bytesPerSample = bitsPerSample / 8;
// The rates PulseAudio accepts.
constexpr quint32 lowestRate = 1000;
constexpr quint32 highestRate = 384000;

UnsupportedFormatError notPlayable(const QString& name, const QString& why) {
    return UnsupportedFormatError(QStringLiteral("%1 is not a sound that can be played: %2").arg(name, why));
}

// Reads in the file's little-endian order whatever the host's order is, straight from the byte
// pointer.
quint16 u16(const char* at) {
    return qFromLittleEndian<quint16>(at);
}
quint32 u32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

struct Format {
    int channels = 0;
    quint32 rate = 0;
};

// The caller must make `size` bytes readable at `fmt`. The first 16 bytes hold the code, channels,
// rate, byte rate, block align and bits. The byte rate at offset 8 is read by nothing here.
Format readFormat(const char* fmt, quint32 size, const QString& name) {
    if (size < 16)
        throw notPlayable(name, QStringLiteral("its format chunk is too short"));
    const quint16 code = u16(fmt);
    Format format;
    format.channels = u16(fmt + 2);
    format.rate = u32(fmt + 4);
    const quint16 blockAlign = u16(fmt + 12);
    const quint16 bits = u16(fmt + 14);
    if (code != formatPcm)
        throw notPlayable(name, QStringLiteral("its samples are encoded (format %1)").arg(code));
    if (bits != bitsPerSample)
        throw notPlayable(name, QStringLiteral("%1-bit samples").arg(bits));
    if (format.channels < 1)
        throw notPlayable(name, QStringLiteral("it has no channels"));
    if (format.channels > 2)
        throw notPlayable(name, QStringLiteral("%1 channels").arg(format.channels));
    if (format.rate < lowestRate || format.rate > highestRate)
        throw notPlayable(name, QStringLiteral("a rate of %1 Hz").arg(format.rate));
    // Rejects frames padded beyond their samples: a stereo file must have a block align of 2 * 2 =
    // 4.
    if (blockAlign != format.channels * bytesPerSample)
        throw notPlayable(
            name,
            QStringLiteral("its frames are %1 bytes, not %2").arg(blockAlign).arg(format.channels * bytesPerSample));
    return format;
}

} // namespace

std::shared_ptr<const PcmClip> decodeWav(const QByteArray& bytes, const QString& name) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        throw notPlayable(name, QStringLiteral("it is not a RIFF/WAVE file"));

    // The chunks may come in any order; a chunk's length may claim more than
    // the file holds (a file cut short), so every length is checked against the end.
    std::optional<Format> format;
    const char* samples = nullptr;
    qsizetype sampleBytes = 0;
    for (qsizetype at = 12; at + 8 <= size;) {
        const char* id = data + at;
        const qsizetype length = u32(data + at + 4);
        const qsizetype body = at + 8;
        // available is what the file actually holds of the chunk: a data chunk claiming 100 bytes
        // with 80 left after its header gives 80.
        const qsizetype available = std::min(length, size - body);
        // Later duplicates of either chunk are skipped. The format chunk must be complete, but a
        // data chunk may be truncated and keeps what is there.
        if (std::memcmp(id, "fmt ", 4) == 0 && !format) {
            if (available < length)
                throw notPlayable(name, QStringLiteral("it is cut short in its format chunk"));
            format = readFormat(data + body, quint32(length), name);
        } else if (std::memcmp(id, "data", 4) == 0 && !samples) {
            samples = data + body;
            sampleBytes = available;
        }
        // A length of 5 moves on by 6. A chunk whose claimed length runs past the end pushes at
        // beyond size, which ends the loop.
        at = body + length + (length & 1); // chunks are padded to an even length
    }
    if (!format)
        throw notPlayable(name, QStringLiteral("it has no format chunk"));
    if (!samples)
        throw notPlayable(name, QStringLiteral("it has no data chunk"));

    const qsizetype frameBytes = qsizetype(format->channels) * bytesPerSample;
    // Integer division drops a trailing partial frame: 10 bytes of stereo give 2 frames, so 8
    // bytes are used.
    const qsizetype frames = sampleBytes / frameBytes;
    if (frames == 0)
        throw notPlayable(name, QStringLiteral("it holds no samples"));
    std::vector<qint16> pcm(std::size_t(frames) * std::size_t(format->channels));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = qFromLittleEndian<qint16>(samples + qsizetype(i) * bytesPerSample);
    return std::make_shared<const PcmClip>(int(format->rate), format->channels, std::move(pcm));
}

} // namespace platform::sound
