// Reading sound files: the WAV decoder on well-formed and odd files, and the
// sound output's loading of files and compiled-in sounds.
#include "core/Errors.h"
#include "platform/sound/AudioDevice.h"
#include "platform/sound/PcmClip.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/WavFile.h"
#include "support/SimulatedTime.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using platform::sound::decodeWav;
using platform::sound::PcmClip;

namespace {

// Copies the two bytes of v as they lie in memory, which is the byte order WAV uses; for example
// 0x0102 gives the bytes 02 01.
QByteArray le16(quint16 v) {
    return QByteArray(reinterpret_cast<const char*>(&v), 2); // the test machines are little-endian
}
QByteArray le32(quint32 v) {
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}
// Writes the four-byte id, a 32-bit size and the body. The size is the body's length unless
// `claimed` overrides it, so a case can declare more bytes than follow. No pad byte is added after
// an odd body: the caller appends one where the case needs it.
QByteArray chunk(const char* id, const QByteArray& body, std::optional<quint32> claimed = std::nullopt) {
    return QByteArray(id, 4) + le32(claimed.value_or(quint32(body.size()))) + body;
}
// Builds the 16-byte body of a format chunk: tag, channels, rate, byte rate (rate × block align),
// block align and bits. Block align defaults to channels × bits / 8, so 2 × 16 / 8 = 4. Passing
// `align` sets a value that disagrees with that: 12 bits would give 1 by integer division, so that
// case passes 2.
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, std::optional<quint16> align = {}) {
    const quint16 blockAlign = align.value_or(quint16(channels * bits / 8));
    return chunk("fmt ",
                 le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) + le16(bits));
}
// The extensible form of a plain format code.
QByteArray extensibleFmt(quint16 code, quint16 channels, quint32 rate, quint16 bits) {
    const quint16 blockAlign = quint16(channels * bits / 8);
    // The tag becomes 0xfffe and an extension of 22 bytes follows the usual fields: 2 + 4 + 2 for
    // the valid bits, the 3 and `code`, plus the 14 fixed bytes. The sub-format thus begins with
    // the plain format code.
    return chunk("fmt ", le16(0xfffe) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) +
                             le16(bits) + le16(22) + le16(bits) + le32(3) + le16(code) +
                             QByteArray::fromHex("000000001000800000aa00389b71"));
}
// The RIFF size counts the four "WAVE" bytes plus every chunk. A 24-byte format chunk and a
// 12-byte data chunk give 4 + 36 = 40.
QByteArray riff(const QByteArray& chunks) {
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}
// The cast to quint16 keeps the two's-complement bits, so -1000 is stored as 0xFC18.
QByteArray s16(std::initializer_list<qint16> samples) {
    QByteArray bytes;
    for (qint16 s : samples)
        bytes += le16(quint16(s));
    return bytes;
}
QByteArray f32(std::initializer_list<float> samples) {
    QByteArray bytes;
    for (float s : samples)
        bytes += QByteArray(reinterpret_cast<const char*>(&s), 4);
    return bytes;
}

// One accepted file, with the rate, channel count and interleaved samples the decoder must give
// back.
struct WavCase {
    const char* what;
    QByteArray bytes;
    int rate;
    int channels;
    std::vector<qint16> samples;
};

TEST(WavDecode, DecodesWhatItCanPlayAndRefusesTheRest) {
    const QByteArray mono16 = fmt(1, 1, 22050, 16);
    // Four bytes: two frames in mono, one frame in stereo.
    const QByteArray two = s16({1000, -1000});
    // The LIST body "abc" is three bytes, so a pad byte keeps the next chunk on an even offset,
    // and the decoder must step over it. In the last case the data chunk claims 100 bytes but only
    // 5 follow: two whole 2-byte frames are kept and the stray byte is dropped.
    const WavCase cases[] = {
        {"16-bit mono", riff(mono16 + chunk("data", two)), 22050, 1, {1000, -1000}},
        {"16-bit stereo", riff(fmt(1, 2, 44100, 16) + chunk("data", two)), 44100, 2, {1000, -1000}},
        {"other chunks first, one of odd length",
         riff(chunk("LIST", "abc") + QByteArray(1, '\0') + mono16 + chunk("data", two)),
         22050,
         1,
         {1000, -1000}},
        {"cut short in its samples: the whole frames are kept",
         riff(mono16 + chunk("data", two + "\x01", 100)),
         22050,
         1,
         {1000, -1000}},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<const PcmClip> clip;
        // ASSERT ends the test at the first accepted case that throws, so later cases never run
        // against a missing clip.
        ASSERT_NO_THROW(clip = decodeWav(c.bytes, QStringLiteral("odd.wav")));
        EXPECT_EQ(clip->rate(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->samples(), c.samples);
    }

    // Each must fail with UnsupportedFormatError in particular. For example, left(30) keeps the
    // 12-byte RIFF header, the 8-byte chunk header and only 10 of the 16 format bytes. "less than
    // one frame" holds 2 bytes where a stereo 16-bit frame needs 4.
    const std::pair<const char*, QByteArray> refused[] = {
        {"empty file", QByteArray()},
        {"not RIFF", QByteArray("This is not a sound at all, only words.")},
        {"RIFF but not WAVE", "RIFF" + le32(4) + "AVI "},
        {"cut short in its header", riff(mono16 + chunk("data", two)).left(30)},
        {"format chunk cut short", riff(mono16.left(14))},
        {"format chunk too small", riff(chunk("fmt ", le16(1) + le16(1)) + chunk("data", two))},
        {"no data chunk", riff(mono16)},
        {"no samples", riff(mono16 + chunk("data", {}))},
        {"less than one frame", riff(fmt(1, 2, 22050, 16) + chunk("data", s16({1})))},
        {"MP3 inside", riff(fmt(0x55, 1, 22050, 16) + chunk("data", two))},
        {"12-bit samples", riff(fmt(1, 1, 22050, 12, 2) + chunk("data", two))},
        {"64-bit integers", riff(fmt(1, 1, 22050, 64) + chunk("data", two + two))},
        {"no channels", riff(fmt(1, 0, 22050, 16, 2) + chunk("data", two))},
        {"rate of zero", riff(fmt(1, 1, 0, 16) + chunk("data", two))},
        {"frames of the wrong size", riff(fmt(1, 2, 22050, 16, 2) + chunk("data", two))},
        // Forms no sound of ours is made in.
        {"8-bit samples", riff(fmt(1, 2, 8000, 8) + chunk("data", QByteArray::fromHex("80ff0080")))},
        {"24-bit samples", riff(fmt(1, 1, 48000, 24) + chunk("data", QByteArray::fromHex("000040ffffbf")))},
        {"32-bit floating point", riff(fmt(3, 1, 16000, 32) + chunk("data", f32({0.5f, -2.0f})))},
        {"extensible 16-bit stereo", riff(extensibleFmt(1, 2, 22050, 16) + chunk("data", two))},
        {"four channels", riff(fmt(1, 4, 22050, 16) + chunk("data", s16({1, 2, 3, 4})))},
        {"extensible with an unknown sub-format",
         riff(extensibleFmt(1, 1, 22050, 16).replace(44, 1, "\x07") + chunk("data", two))},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        EXPECT_THROW(decodeWav(bytes, QStringLiteral("odd.wav")), UnsupportedFormatError);
    }
}

// The message names the file by the name passed in and shows the 0x55 tag in decimal, as 85.
TEST(WavDecode, RefusalNamesTheFileAndTheReason) {
    try {
        decodeWav(riff(fmt(0x55, 1, 22050, 16) + chunk("data", s16({1}))), QStringLiteral("Song.wav"));
        FAIL() << "an MP3 inside a WAV was decoded";
    } catch (const UnsupportedFormatError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  QStringLiteral("Song.wav is not a sound that can be played: its samples are "
                                 "encoded (format 85)"));
    }
}

// A device that is never asked for anything: loading needs no output.
class NoDevice : public platform::sound::AudioDevice {
    void open(platform::sound::Voice&) override {}
    void openPaused(platform::sound::Voice&) override {}
    void startAt(qint64) override {}
    void start() override {}
    platform::OutputState state() override { return platform::OutputState::NoOutput; }
    void close() override {}
    QString failure() const override { return {}; }
    QString name() const override { return {}; }
};

// Members are built in declaration order, so `time` exists before `audio` is given it.
class SoundLoad : public ::testing::Test {
protected:
    SimulatedTime time{QDateTime(QDate(2024, 3, 1), QTime(7, 0))};
    platform::SoundOutput audio{time, std::make_unique<NoDevice>()};
    // The temporary folder, and whatever is written into it, is removed when the fixture ends.
    QTemporaryDir dir;
};

TEST_F(SoundLoad, EveryCompiledInSoundLoadsWithItsLength) {
    const std::pair<const char*, qint64> sounds[] = {
        {"Alarm", 2000},   {"Alert", 200},  {"Alien", 2400},     {"EasyDoesIt", 3000},
        {"Rooster", 2600}, {"Siren", 2400}, {"Submarine", 3000}, {"Watch", 1000},
    };
    for (const auto& [name, ms] : sounds) {
        SCOPED_TRACE(name);
        // ":/sounds/" is a Qt resource path, compiled into the program. load hands back a general
        // SoundClip, and the cast checks that it is a PcmClip.
        const auto clip = audio.load(QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(name)));
        const auto pcm = std::dynamic_pointer_cast<const PcmClip>(clip);
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->durationMs(), ms);
    }
}

// A missing file, a missing resource and a folder are IoError. A readable file that is not a WAV
// is UnsupportedFormatError, so "cannot read" stays apart from "cannot play".
TEST_F(SoundLoad, UnreadableFilesAndForeignClipsAreRejectedWithTheirKind) {
    EXPECT_THROW(audio.load(dir.filePath(QStringLiteral("missing.wav"))), IoError);
    EXPECT_THROW(audio.load(QStringLiteral(":/sounds/Missing.wav")), IoError);
    EXPECT_THROW(audio.load(dir.path()), IoError) << "a folder";

    QFile text(dir.filePath(QStringLiteral("text.wav")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("words");
    text.close();
    EXPECT_THROW(audio.load(text.fileName()), UnsupportedFormatError);

    // A clip of a kind load never makes: play refuses it, and a null clip, with different errors,
    // and neither starts playback.
    class ForeignClip : public platform::SoundClip {};
    EXPECT_THROW(audio.play(nullptr, true), NilObjectError);
    EXPECT_THROW(audio.play(std::make_shared<ForeignClip>(), true), UnsupportedFormatError);
    EXPECT_FALSE(audio.isPlaying());
}

} // namespace
