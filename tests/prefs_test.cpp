// The preferences file: what is written, what is read back, and damaged files.
#include "support/AppFixture.h"

#include "core/Errors.h"
#include "core/TextForms.h"
#include "prefs/PrefsFormat.h"

#include <QDir>
#include <QFile>

#include <string_view>

namespace {

using namespace std::literals;

// Fixture for tests that start the application against a preferences file. `prefsBytes` reads that
// file raw, so tests can compare exact bytes, including the CR before the LF and bytes that are
// not UTF-8.
class Preferences : public AppFixture {
protected:
    // A file that cannot be opened gives an empty array, so a missing file and an empty one
    // compare the same here. Tests that must tell them apart use `QFile::exists`.
    QByteArray prefsBytes() const {
        QFile file(prefsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(Preferences, FirstStartWritesTheFileAtOnce) {
    // With no file present, the first start writes one at once. A missing file is not reported the
    // way a damaged one is.
    start();
    // The header is followed by a dash line ended by CR LF, and the byte comparison holds the
    // writer to exactly that. "Last" is the fixture clock's date and time at start.
    EXPECT_EQ(prefsBytes(), QByteArray("Tockwell Prefs\n-----------------\r\nVersion: 2022/3\nVisits: 1\n"
                                       "Last: 5.3.2024,07:09\nWindows: WA00000000\nTime: 00:00\nSound: Beep\n"
                                       "Snooze: 0\n/*\n"));
    EXPECT_EQ(app->pVisits, 1);
    EXPECT_EQ(app->pSound, QStringLiteral("Beep"));
    EXPECT_TRUE(messageBox.shown.isEmpty());
}

TEST_F(Preferences, WrittenSettingsComeBackOnTheNextStart) {
    start();
    // The window, time and sound values set here must appear in the written lines below. "Windows"
    // is the marker followed by top and left in four characters each: 300 and 530 give
    // "WA03000530".
    app->pVisits = 12;
    app->pHour = 6;
    app->pMinute = 45;
    app->pSound = QStringLiteral("Siren");
    app->pSnooze = 5;
    app->wat = 300;
    app->wal = 530;
    // The seconds are dropped: 22:31:40 is written as "22:31".
    time.advanceTo(QDateTime(QDate(2024, 11, 14), QTime(22, 31, 40)));
    app->PrefsWrite();
    // `mid(2)` skips the header line and the dash line.
    EXPECT_EQ(prefsLines().mid(2),
              (QStringList{"Version: 2022/3", "Visits: 12", "Last: 14.11.2024,22:31", "Windows: WA03000530",
                           "Time: 06:45", "Sound: Siren", "Snooze: 5", "/*"}));

    // A fresh application object starts against the file just written.
    replaceApp(bundle());
    start();
    EXPECT_EQ(app->pVersion, QStringLiteral("2022/3"));
    // 13 is the 12 that was written plus one for this start.
    EXPECT_EQ(app->pVisits, 13);
    EXPECT_EQ(app->pLast, QStringLiteral("14.11.2024,22:31"));
    EXPECT_EQ(app->wat, 300);
    EXPECT_EQ(app->wal, 530);
    EXPECT_EQ(app->pHour, 6);
    EXPECT_EQ(app->pMinute, 45);
    EXPECT_EQ(app->pSound, QStringLiteral("Siren"));
    EXPECT_EQ(app->pSnooze, 5);
}

TEST_F(Preferences, NumbersAreWrittenInTheirForms) {
    start();
    app->pHour = 7;
    app->pMinute = 5;
    // Dates go without leading zeros (5.3.2024), hour and minute with two digits each (09:03,
    // 07:05), and a negative count with its minus sign.
    app->pVisits = -3;
    time.advanceTo(QDateTime(QDate(2024, 3, 5), QTime(9, 3)));
    app->PrefsWrite();
    const QStringList lines = prefsLines();
    EXPECT_EQ(lines[3], QStringLiteral("Visits: -3"));
    EXPECT_EQ(lines[4], QStringLiteral("Last: 5.3.2024,09:03"));
    EXPECT_EQ(lines[6], QStringLiteral("Time: 07:05"));
}

TEST_F(Preferences, StoredTopIsPulledOntoTheScreenInTheFileOnly) {
    start();
    // Only the file gets the top pulled onto the screen (0600 here). The value held in `wat` stays
    // 3000.
    app->wat = 3000;
    app->wal = 100;
    app->wah = 300;
    app->waw = 380;
    app->PrefsWrite();
    EXPECT_EQ(prefsLines()[5], QStringLiteral("Windows: WA06000100"));
    EXPECT_EQ(app->wat, 3000);
}

// Reading, line by line: each case is a file and what it leaves in the record.
struct ReadCase {
    const char* name;
    QByteArray file;
    PrefsValues expected;
    bool complete;
};

TEST(PrefsReader, ReadsWhatTheLinesSay) {
    // Builds a default `PrefsValues` and applies the case's change, so each case lists only the
    // fields that differ from the defaults.
    const auto values = [](auto change) {
        PrefsValues v;
        change(v);
        return v;
    };
    // The reader adds one to Visits before cutting the fraction: 2.5 + 1 = 3.5 gives 3. The value
    // starts two characters after the colon, so "Sound:Rooster" gives "ooster" and "Snooze:5"
    // gives nothing. In "Time: 7:5" only the hour is read and the minute keeps its default.
    // Without the end marker the last line is dropped, even when it has a line end.
    const ReadCase cases[] = {
        {"visits count one more", "Visits: 41\n/*", values([](PrefsValues& v) { v.pVisits = 42; }), true},
        {"visits zero", "Visits: 0\n/*", values([](PrefsValues& v) { v.pVisits = 1; }), true},
        {"no visits line", "Sound: x\n/*", values([](PrefsValues& v) { v.pSound = "x"; }), true},
        {"visits cut toward zero after the sum", "Visits: 2.5\n/*", values([](PrefsValues& v) { v.pVisits = 3; }),
         true},
        {"keys ignore letter case", "VERSION: x\nsound: Siren\n/*", values([](PrefsValues& v) {
             v.pVersion = "x";
             v.pSound = "Siren";
         }),
         true},
        {"value without the blank loses its first character", "Snooze:5\nSound:Rooster\n/*",
         values([](PrefsValues& v) { v.pSound = "ooster"; }), true},
        {"short time fields", "Time: 7:5\n/*", values([](PrefsValues& v) { v.pHour = 7; }), true},
        {"later line wins", "Time: 01:02\nTime: 03:04\n/*", values([](PrefsValues& v) {
             // Each Time line overwrites both fields, so the second line's values stand.
             v.pHour = 3;
             v.pMinute = 4;
         }),
         true},
        {"out-of-range time and snooze read as 0", "Time: 99:99\nSnooze: 16\n/*", values([](PrefsValues&) {}), true},
        {"negative snooze reads as 0", "Snooze: -1\nTime: 23:59\n/*", values([](PrefsValues& v) {
             // An out-of-range Snooze falls back to 0, and reading goes on with the next line.
             v.pHour = 23;
             v.pMinute = 59;
         }),
         true},
        {"lines after the end marker are ignored", "Time: 01:00\n/*\nTime: 02:00\n",
         values([](PrefsValues& v) { v.pHour = 1; }), true},
        {"CR, LF and CR LF end lines", "Time: 05:06\rSnooze: 7\r\nSound: Watch\n/*", values([](PrefsValues& v) {
             v.pHour = 5;
             v.pMinute = 6;
             v.pSnooze = 7;
             v.pSound = "Watch";
         }),
         true},
        {"unknown keys and lines without colon", "Tockwell Prefs\ngarbage\nColour: red\n: \n/*",
         values([](PrefsValues&) {}), true},
        {"missing end marker: the last line is not applied", "Time: 01:00\nSnooze: 5\n",
         values([](PrefsValues& v) { v.pHour = 1; }), false},
        {"missing end marker without line end", "Time: 01:00\nSnooze: 5", values([](PrefsValues& v) { v.pHour = 1; }),
         false},
        {"empty file", "", values([](PrefsValues&) {}), false},
        {"marker without line end", "Snooze: 2\n/*", values([](PrefsValues& v) { v.pSnooze = 2; }), true},
        {"huge numbers saturate", "Visits: 99999999999999999999999\n/*",
         values([](PrefsValues& v) { v.pVisits = std::numeric_limits<qint64>::max(); }), true},
    };
    // Each case reads into a fresh default record, so nothing carries over between cases.
    for (const ReadCase& c : cases) {
        PrefsValues read;
        EXPECT_EQ(readPrefsText(c.file, read), c.complete) << c.name;
        EXPECT_EQ(read.pVersion, c.expected.pVersion) << c.name;
        EXPECT_EQ(read.pVisits, c.expected.pVisits) << c.name;
        EXPECT_EQ(read.pHour, c.expected.pHour) << c.name;
        EXPECT_EQ(read.pMinute, c.expected.pMinute) << c.name;
        EXPECT_EQ(read.pSound, c.expected.pSound) << c.name;
        EXPECT_EQ(read.pSnooze, c.expected.pSnooze) << c.name;
    }
}

TEST(PrefsReader, NumberATextBeginsWith) {
    struct Case {
        const char* text;
        qint64 value;
    };
    // Reads an optional sign and then digits up to the first non-digit. A fraction is cut ("-2.9"
    // gives -2) and there is no exponent ("1e3" gives 1). A sign inside the text ("0-20"), a
    // leading blank or a leading dot gives 0.
    const Case cases[] = {{"0300", 300}, {"0-20", 0},   {"-500", -500}, {"2.9", 2},  {"-2.9", -2}, {"+7x", 7},
                          {"", 0},       {"abc", 0},    {" 5", 0},      {"5.", 5},   {".5", 0},    {"1e3", 1},
                          {"-", 0},      {"12:30", 12}, {"007", 7},     {"3.7.1", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(integerTextBeginsWith(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Valid UTF-8 becomes characters. Any other byte becomes the lone low surrogate U+DC00 plus its
// value, so 0xE8 reads as U+DCE8. Encoding turns these back into the original bytes.
TEST(PrefsBytes, EveryByteComesBackAsItWas) {
    struct Case {
        const char* what;
        QByteArray bytes;
        std::u16string_view text; // how it reads
    };
    const Case cases[] = {
        {"plain", "Siren", u"Siren"},
        {"UTF-8", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x94", u"Café € 🔔"},
        {"Latin-1", "Sir\xe8ne", u"Sir\xdce8ne"},
        {"bytes never in UTF-8", "\xff\xfe\xc0\xaf", u"\xdcff\xdcfe\xdcc0\xdcaf"},
        {"a surrogate written as UTF-8", "\xed\xa0\x80", u"\xdced\xdca0\xdc80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80"},
        {"cut short", "ab\xe2\x82", u"ab\xdce2\xdc82"},
        // U+10080 ends in the same low surrogate as the escaped byte 0x80 after it.
        {"a character whose low half looks like a kept byte", "\xf0\x90\x82\x80\x80", u"\U00010080\xdc80"},
        {"NUL", QByteArray("a\0b", 3), u"a\0b"sv},
        // A byte-order mark is a character like any other, at the start and after a kept byte.
        {"byte-order mark first", "\xef\xbb\xbfSiren", u"\xfeffSiren"},
        {"byte-order mark after a kept byte",
         "\xf5\xef\xbb\xbf"
         "1",
         u"\xdcf5\xfeff"
         u"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = decodePrefsBytes(c.bytes);
        // Not by QString::fromUtf16, which would drop a leading byte-order mark.
        EXPECT_EQ(text, QStringView(c.text.data(), qsizetype(c.text.size())).toString());
        // The round trip must return the input exactly, NUL and escaped bytes included.
        EXPECT_EQ(encodePrefsText(text), c.bytes);
    }
}

TEST_F(Preferences, AValueThatIsNotUtf8IsWrittenBackByteForByte) {
    // The folder does not exist before the first start, so the test creates it before writing its
    // own file.
    QDir().mkpath(environment.preferences);
    QFile file(prefsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The hand-written file leaves out the Windows and Time lines and holds a Latin-1 byte that is
    // not valid UTF-8.
    file.write("Tockwell Prefs\nVisits: 4\nSound: Sir\xe8ne\n/*\n");
    file.close();
    start();
    EXPECT_EQ(app->pSound.size(), 6); // one character for the byte it does not understand
    quit();
    // `quit` writes the file again, and the escaped character must go back out as the single byte
    // 0xE8.
    EXPECT_TRUE(prefsBytes().contains("\nSound: Sir\xe8ne\n")) << prefsBytes().toStdString();
}

TEST_F(Preferences, IncompleteFileIsDeletedAndReported) {
    // The list has no end marker, so the Snooze line, as the last line, is not applied and stays
    // 0.
    writePrefs({"Tockwell Prefs", "Time: 08:15", "Sound: Alien", "Snooze: 5"});
    start();
    EXPECT_EQ(app->pHour, 8);
    EXPECT_EQ(app->pMinute, 15);
    EXPECT_EQ(app->pSound, QStringLiteral("Alien"));
    EXPECT_EQ(app->pSnooze, 0);
    // The damaged file is deleted and reported, yet the values already read are kept and start-up
    // goes on.
    EXPECT_FALSE(QFile::exists(prefsPath()));
    EXPECT_EQ(messageBox.shown, QStringList{"Preferences file is incomplete or corrupted...\nThe default values are "
                                            "being used."});
    EXPECT_FALSE(ended());
    ASSERT_TRUE(app->si); // start-up went on
    quit();
    // The orderly quit writes a complete file again, ending with the marker.
    EXPECT_EQ(prefsLines().last(), QStringLiteral("/*"));
}

TEST_F(Preferences, EmptyFileIsDeletedAndReported) {
    writePrefs({});
    start();
    EXPECT_FALSE(QFile::exists(prefsPath()));
    EXPECT_EQ(messageBox.shown.size(), 1);
    // An empty file gives no read at all, so Visits keeps its default of 0 and is not counted up.
    EXPECT_EQ(app->pVisits, 0);
}

TEST_F(Preferences, FileThatCannotBeCreatedIsFatal) {
    start();
    // A plain file takes the folder's name, so the preferences file cannot be created inside it.
    QDir(environment.preferences).removeRecursively();
    QFile blocker(environment.preferences);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // `PrefsWrite` shows the message and then ends the process with exit code -1. In the fixture
    // that ending arrives as a thrown `ProcessEnded`.
    EXPECT_THROW(app->PrefsWrite(), ProcessEnded);
    EXPECT_EQ(messageBox.shown.last(), QStringLiteral("Unable to write preferences!\n\nPlease report this unexpected "
                                                      "error, thanks.\nThe program must unfortunately quit..."));
    EXPECT_EQ(process.exitCode, std::optional<int>(-1));
}

TEST_F(Preferences, MissingFolderIsCreatedOnTheFirstStart) {
    ASSERT_FALSE(QDir(environment.preferences).exists());
    start();
    EXPECT_TRUE(QFile::exists(prefsPath()));
}

TEST_F(Preferences, ReplacingTheFileLeavesNoTemporaryBehind) {
    start();
    // Two writes in a row must leave only the preferences file in the folder.
    app->PrefsWrite();
    app->PrefsWrite();
    EXPECT_EQ(QDir(environment.preferences).entryList(QDir::Files), QStringList{"Tockwell Prefs"});
}

class WindowPositionText : public AppFixture {
protected:
    // Each test starts with `App1Definitions` already run, without a full `start()`.
    WindowPositionText() { app->App1Definitions(); }
};

TEST_F(WindowPositionText, CornersArePulledOntoTheMainScreen) {
    struct Case {
        qint64 top, left, height, width;
        const char* text;
    };
    const Case cases[] = {
        {300, 530, 300, 380, "WA03000530"}, {700, 530, 300, 380, "WA06000530"}, {300, 2000, 300, 380, "WA03001060"},
        {300, -50, 300, 380, "WA03000000"}, {-500, 10, 300, 380, "WA-5000010"}, {-20, 10, 300, 380, "WA0-200010"},
        {3000, 100, 0, 0, "WA09000100"},    {100, 99999, 0, 0, "WA01001440"},   {12345, 0, -20000, 0, "WA23450000"},
    };
    // The top is held to at most the screen height minus the window height, and the left to
    // between 0 and the screen width minus the width. Left 2000 becomes 1440 - 380 = 1060. A
    // negative top is kept and written with its sign inside four characters: -20 gives "0-20".
    desktop.screen = QSize(1440, 900);
    for (const Case& c : cases)
        EXPECT_EQ(app->getWindowCorners(QStringLiteral("WA"), c.top, c.left, c.height, c.width),
                  QString::fromLatin1(c.text))
            << c.text;
}

TEST(WindowPositionReading, FindsTopAndLeftAfterTheMarker) {
    struct Case {
        const char* value;
        qint64 top, left;
    };
    // The marker is found in any letter case, even after other text. Each field is read with
    // `integerTextBeginsWith`, so "0-20" gives 0, and "WA12" gives a top of 12 with nothing left
    // over for left, which reads as 0.
    const Case cases[] = {{"WA03000530", 300, 530},
                          {"WA-5000010", -500, 10},
                          {"WA0-200010", 0, 10},
                          {"01000200", 1000, 200},
                          {"xxWA01000200", 100, 200},
                          {"wa01000200", 100, 200},
                          {"", 0, 0},
                          {"WA12", 12, 0}};
    for (const Case& c : cases) {
        const WindowCorners corners = parseWindowCorners(QString::fromLatin1(c.value));
        EXPECT_EQ(corners.top, c.top) << c.value;
        EXPECT_EQ(corners.left, c.left) << c.value;
    }
}

} // namespace
