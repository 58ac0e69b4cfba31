#include "platform/sound/WavFile.h"

#include "core/Errors.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform::sound {

namespace {

constexpr quint16 formatPcm = 1;
constexpr quint16 formatFloat = 3;
constexpr quint16 formatExtensible = 0xfffe;
// The sub-format of an extensible file is a GUID whose first two bytes are
// the plain format code and whose other fourteen are always these.
constexpr unsigned char guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
// The rates PulseAudio accepts.
constexpr quint32 lowestRate = 1000;
constexpr quint32 highestRate = 384000;

UnsupportedFormatError notPlayable(const QString& name, const QString& why) {
    return UnsupportedFormatError(QStringLiteral("%1 is not a sound that can be played: %2").arg(name, why));
}

quint16 u16(const char* at) {
    return qFromLittleEndian<quint16>(at);
}
quint32 u32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

struct Format {
    quint16 code = 0; // formatPcm or formatFloat
    int channels = 0;
    quint32 rate = 0;
    int bytesPerSample = 0;
};

Format readFormat(const char* fmt, quint32 size, const QString& name) {
    if (size < 16)
        throw notPlayable(name, QStringLiteral("its format chunk is too short"));
    Format format;
    format.code = u16(fmt);
    format.channels = u16(fmt + 2);
    format.rate = u32(fmt + 4);
    const quint16 blockAlign = u16(fmt + 12);
    const quint16 bits = u16(fmt + 14);
    if (format.code == formatExtensible) {
        if (size < 40 || std::memcmp(fmt + 26, guidTail, sizeof guidTail) != 0)
            throw notPlayable(name, QStringLiteral("its extensible format names no known sub-format"));
        format.code = u16(fmt + 24);
    }
    if (format.code != formatPcm && format.code != formatFloat)
        throw notPlayable(name, QStringLiteral("its samples are encoded (format %1)").arg(format.code));
    const bool integer = format.code == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = format.code == formatFloat && (bits == 32 || bits == 64);
    if (!integer && !floating)
        throw notPlayable(name, QStringLiteral("%1-bit samples").arg(bits));
    if (format.channels < 1)
        throw notPlayable(name, QStringLiteral("it has no channels"));
    if (format.rate < lowestRate || format.rate > highestRate)
        throw notPlayable(name, QStringLiteral("a rate of %1 Hz").arg(format.rate));
    format.bytesPerSample = bits / 8;
    if (blockAlign != format.channels * format.bytesPerSample)
        throw notPlayable(name, QStringLiteral("its frames are %1 bytes, not %2")
                                    .arg(blockAlign)
                                    .arg(format.channels * format.bytesPerSample));
    return format;
}

qint16 fromFloat(double value) {
    if (std::isnan(value))
        return 0;
    return qint16(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

qint16 sampleAt(const char* at, const Format& format) {
    if (format.code == formatFloat) {
        if (format.bytesPerSample == 4)
            return fromFloat(qFromLittleEndian<float>(at));
        return fromFloat(qFromLittleEndian<double>(at));
    }
    switch (format.bytesPerSample) {
    case 1:
        return qint16((int(quint8(*at)) - 128) * 256);
    case 2:
        return qFromLittleEndian<qint16>(at);
    case 3:
        return qint16(qFromLittleEndian<qint16>(at + 1)); // the top two bytes
    default:
        return qint16(qFromLittleEndian<qint16>(at + 2));
    }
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
        const qsizetype available = std::min(length, size - body);
        if (std::memcmp(id, "fmt ", 4) == 0 && !format) {
            if (available < length)
                throw notPlayable(name, QStringLiteral("it is cut short in its format chunk"));
            format = readFormat(data + body, quint32(length), name);
        } else if (std::memcmp(id, "data", 4) == 0 && !samples) {
            samples = data + body;
            sampleBytes = available;
        }
        at = body + length + (length & 1); // chunks are padded to an even length
    }
    if (!format)
        throw notPlayable(name, QStringLiteral("it has no format chunk"));
    if (!samples)
        throw notPlayable(name, QStringLiteral("it has no data chunk"));

    const qsizetype frameBytes = qsizetype(format->channels) * format->bytesPerSample;
    const qsizetype frames = sampleBytes / frameBytes;
    if (frames == 0)
        throw notPlayable(name, QStringLiteral("it holds no samples"));
    const int kept = std::min(format->channels, 2);
    std::vector<qint16> pcm(std::size_t(frames) * std::size_t(kept));
    auto out = pcm.begin();
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const char* at = samples + frame * frameBytes;
        for (int channel = 0; channel < kept; ++channel)
            *out++ = sampleAt(at + channel * format->bytesPerSample, *format);
    }
    return std::make_shared<const PcmClip>(int(format->rate), kept, std::move(pcm));
}

} // namespace platform::sound
