// What the program prints on its error output of texts that come from
// outside: preferences values and other programs' answers.
#include "alarm/RingSound.h"
#include "platform/ErrorOutput.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorOutput, TextsFromOutsideArePrintedWithTheirControlCharactersEscaped) {
    const struct {
        QString text;
        QString printed;
    } cases[] = {
        {QStringLiteral("Siren "), QStringLiteral("Siren ")},
        {QStringLiteral("Écho ♪"), QStringLiteral("Écho ♪")},
        // A title change and a bell, as a terminal would take them.
        {QStringLiteral("\x1b]0;owned\x07"), QStringLiteral("\\x1b]0;owned\\x07")},
        {QStringLiteral("\x1b[2J\x7f"), QStringLiteral("\\x1b[2J\\x7f")},
        {QString(QChar(0x9b)) + QStringLiteral("31m"), QStringLiteral("\\u009b31m")},
        {QStringLiteral("a\nb\rc\td"), QStringLiteral("a\\nb\\rc\\td")},
        {QString(QChar(0)), QStringLiteral("\\x00")},
        // The quotes around a printed value stay the only bare ones.
        {QStringLiteral("say \"hi\" \\o/"), QStringLiteral("say \\\"hi\\\" \\\\o/")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::escapedForTerminal(c.text), c.printed) << c.text.toStdString();
}

TEST(ErrorOutput, AnUnknownSoundNameFromThePreferencesIsPrintedEscaped) {
    FakePlatform fakes(QDateTime(QDate(2024, 3, 1), QTime(7, 0)));
    RingSound sound(fakes.bundle());
    testing::internal::CaptureStderr();
    sound.start(QStringLiteral("Siren\x1b[8m"));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Tockwell: no sound is called \"Siren\\x1b[8m\"; ringing with the alert sound\n");
    EXPECT_EQ(fakes.audio.started, QStringList{QStringLiteral("beep")});
}

} // namespace
