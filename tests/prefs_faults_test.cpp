// The preferences file under attack: a full disk, permissions that refuse the
// new file or the old one, and paths that lead to something other than a
// small regular file. Whatever happens, the file afterwards is the complete
// new one or the old one byte for byte, and the user is told which.
#include "support/AppFixture.h"
#include "support/FileFaults.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString cannotWrite = QStringLiteral("Unable to write preferences!\n\nPlease report this unexpected error, "
                                           "thanks.\nThe program must unfortunately quit...");

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A fresh application per row of a table.
class PrefsScene : public AppFixture {
public:
    void TestBody() override {}

    QString folder() const { return environment.preferences; }
    // The entries of the folder of `file` besides it: a new file left behind.
    static QStringList strays(const QString& file) {
        const QFileInfo info(file);
        QStringList names = info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(info.fileName());
        return names;
    }
};

// An older, shorter file than the one the program writes (8 lines, 95 bytes),
// so a limit can let it be written and refuse the new one (about 140 bytes).
const QByteArray oldFile = "Tockwell Prefs\n-----------------\r\nVisits: 4\nTime: 06:45\nSound: Siren\nSnooze: "
                           "5\nWindows: WA0\n/*\n";

TEST(PrefsWriteFaults, EveryWriteLeavesTheNewFileOrTheOldOneByteForByte) {
    struct Case {
        const char* name;
        // Prepares the fault once the program has read its file; returns the path that holds the file.
        std::function<QString(PrefsScene&)> fault;
        qint64 diskBytes; // 0: room enough
        bool written;
    };
    const auto plain = [](PrefsScene& s) { return s.prefsPath(); };
    const auto readOnlyFile = [](PrefsScene& s) {
        QFile::setPermissions(s.prefsPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return s.prefsPath();
    };
    const auto readOnlyFolder = [](PrefsScene& s) {
        QFile::setPermissions(s.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return s.prefsPath();
    };
    const auto bothReadOnly = [&](PrefsScene& s) {
        readOnlyFile(s);
        return readOnlyFolder(s);
    };
    // The preferences path is a link to a file in a folder of its own that refuses new files.
    const auto linkIntoReadOnlyFolder = [](PrefsScene& s) {
        const QString elsewhere = QDir(s.home.path()).filePath(QStringLiteral("kept"));
        QDir().mkpath(elsewhere);
        const QString target = QDir(elsewhere).filePath(QStringLiteral("prefs"));
        QFile::rename(s.prefsPath(), target);
        QFile::link(target, s.prefsPath());
        QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return target;
    };
    const Case cases[] = {
        {"full disk", plain, 100, false},
        {"read-only file in a writable folder: replaced", readOnlyFile, 0, true},
        {"read-only folder: written in place", readOnlyFolder, 0, true},
        {"read-only folder and a full disk: the old bytes put back", readOnlyFolder, 110, false},
        {"link into a read-only folder: the file behind it written", linkIntoReadOnlyFolder, 0, true},
        {"read-only file in a read-only folder", bothReadOnly, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsScene s;
        QDir().mkpath(s.folder());
        writeFile(s.prefsPath(), oldFile);
        s.start();
        ASSERT_TRUE(s.messageBox.shown.isEmpty());
        const QString held = c.fault(s);
        const auto mode = QFileInfo(held).permissions();

        asPlainUser([&] {
            std::optional<FullDisk> full;
            if (c.diskBytes > 0)
                full.emplace(c.diskBytes);
            try {
                s.app->PrefsWrite();
            } catch (const ProcessEnded&) {
            }
        });

        const QByteArray now = contents(held);
        if (c.written) {
            EXPECT_TRUE(now.startsWith("Tockwell Prefs\n") && now.endsWith("Snooze: 5\n/*\n")) << now.constData();
            EXPECT_TRUE(now.contains("\nTime: 06:45\n"));
            EXPECT_TRUE(s.messageBox.shown.isEmpty());
            EXPECT_FALSE(s.ended());
        } else {
            EXPECT_EQ(now.toStdString(), oldFile.toStdString());
            EXPECT_EQ(s.messageBox.shown, QStringList{cannotWrite});
            EXPECT_EQ(s.process.exitCode, std::optional<int>(-1));
        }
        EXPECT_EQ(QFileInfo(held).permissions(), mode) << "the file keeps its permissions";
        EXPECT_EQ(PrefsScene::strays(held), QStringList()) << "no new file is left behind";
        if (held != s.prefsPath()) {
            EXPECT_TRUE(QFileInfo(s.prefsPath()).isSymLink()) << "the link stays a link";
        }
        QFile::setPermissions(QFileInfo(held).path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// The preferences path as a link, as dotfile managers leave it: a link to a
// file that may be written stays a link; where the file behind it may not be
// written, or is not there to be made, the link itself is replaced by a
// regular file, as deleting it and writing the file anew would do, and the
// file behind it is left as it was.
TEST(PrefsWriteFaults, ALinkStaysWhereItsFileMayBeWrittenAndIsReplacedWhereNot) {
    constexpr auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    constexpr auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    constexpr auto writableFolder = readOnlyFolder | QFileDevice::WriteOwner;
    struct Case {
        const char* name;
        bool fileThere;                          // false: the link leads nowhere
        QFileDevice::Permissions fileMode;       // of the file behind the link
        QFileDevice::Permissions folderMode;     // of the folder behind the link
        bool folderThere;                        // false: the folder behind the link is missing too
        QFileDevice::Permissions linkFolderMode; // of the folder that holds the link
        bool linkStays;
    };
    const auto writable = readOnly | QFileDevice::WriteOwner;
    const Case cases[] = {
        {"writable file in a writable folder: written through the link", true, writable, writableFolder, true,
         writableFolder, true},
        {"read-only file in a read-only folder: the link replaced", true, readOnly, readOnlyFolder, true,
         writableFolder, false},
        {"read-only file in a writable folder: the link replaced", true, readOnly, writableFolder, true, writableFolder,
         false},
        {"read-only file in a writable folder, the link in a read-only one: the file behind it replaced", true,
         readOnly, writableFolder, true, readOnlyFolder, true},
        {"leads to a missing file in a writable folder: the file made behind the link",
         false,
         {},
         writableFolder,
         true,
         writableFolder,
         true},
        {"leads into a missing folder: the link replaced", false, {}, writableFolder, false, writableFolder, false},
        {"leads into a read-only folder: the link replaced", false, {}, readOnlyFolder, true, writableFolder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsScene s;
        QDir().mkpath(s.folder());
        writeFile(s.prefsPath(), oldFile);
        s.start();
        ASSERT_TRUE(s.messageBox.shown.isEmpty());

        const QString elsewhere = QDir(s.home.path()).filePath(QStringLiteral("kept"));
        const QString target = QDir(elsewhere).filePath(QStringLiteral("prefs"));
        ASSERT_TRUE(!c.folderThere || QDir().mkpath(elsewhere));
        ASSERT_TRUE(c.fileThere ? QFile::rename(s.prefsPath(), target) : QFile::remove(s.prefsPath()));
        ASSERT_TRUE(QFile::link(target, s.prefsPath()));
        if (c.fileThere)
            QFile::setPermissions(target, c.fileMode);
        const auto mode = QFileInfo(target).permissions();
        if (c.folderThere)
            QFile::setPermissions(elsewhere, c.folderMode);
        QFile::setPermissions(s.folder(), c.linkFolderMode);

        asPlainUser([&] {
            try {
                s.app->PrefsWrite();
            } catch (const ProcessEnded&) {
            }
        });

        EXPECT_TRUE(s.messageBox.shown.isEmpty());
        EXPECT_FALSE(s.ended());
        const QByteArray now = contents(s.prefsPath());
        EXPECT_TRUE(now.startsWith("Tockwell Prefs\n") && now.endsWith("Snooze: 5\n/*\n")) << now.constData();
        EXPECT_EQ(QFileInfo(s.prefsPath()).isSymLink(), c.linkStays);
        EXPECT_TRUE(QFileInfo(s.prefsPath()).isFile());
        if (!c.linkStays && c.fileThere) {
            EXPECT_EQ(contents(target).toStdString(), oldFile.toStdString()) << "the file behind the link is kept";
            EXPECT_EQ(QFileInfo(s.prefsPath()).permissions(), mode) << "the new file keeps its permissions";
        }
        if (!c.linkStays && !c.fileThere) {
            EXPECT_FALSE(QFileInfo::exists(target)) << "nothing made behind the link";
        }
        if (c.linkStays && c.fileThere) {
            EXPECT_EQ(QFileInfo(target).permissions(), mode);
        }
        EXPECT_EQ(PrefsScene::strays(s.prefsPath()), QStringList()) << "no new file is left beside the link";
        if (c.folderThere) {
            EXPECT_EQ(PrefsScene::strays(target), QStringList()) << "no new file is left beside its file";
        }
        QFile::setPermissions(s.folder(), writableFolder);
        if (c.folderThere)
            QFile::setPermissions(elsewhere, writableFolder);
    }
}

TEST(PrefsWriteFaults, FirstStartOnAFullDiskLeavesNoFileAndSaysSo) {
    PrefsScene s;
    {
        const FullDisk full(60);
        s.start();
    }
    EXPECT_EQ(s.messageBox.shown, QStringList{cannotWrite});
    EXPECT_EQ(s.process.exitCode, std::optional<int>(-1));
    EXPECT_FALSE(QFileInfo::exists(s.prefsPath()));
    EXPECT_EQ(PrefsScene::strays(s.prefsPath()), QStringList());
}

// Anything but a small regular file in the file's place.
TEST(PrefsReadFaults, WhatIsNoRegularFileIsAnErrorAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const Case cases[] = {
        {"a named pipe, with no writer: never waited on",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a link to an endless device: never read",
         [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"a socket",
         [](const QString& path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(path);
             ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
             std::copy(name.begin(), name.end(), address.sun_path);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
             ::close(fd);
         }},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsScene s;
        QDir().mkpath(s.folder());
        c.make(s.prefsPath());
        // A start that blocks would never return: end the process instead of the test waiting for ever.
        ::alarm(20);
        s.start();
        ::alarm(0);
        ASSERT_EQ(s.messageBox.shown.size(), 1);
        EXPECT_TRUE(s.messageBox.shown[0].startsWith(
            QStringLiteral("Tockwell bug in the subroutine 'App.PrefsRead':\rI/O exception!")))
            << qPrintable(s.messageBox.shown[0]);
        EXPECT_EQ(s.process.exitCode, std::optional<int>(-1));
        EXPECT_FALSE(QFileInfo(s.prefsPath()).isFile()) << "nothing written in its place";
        EXPECT_EQ(PrefsScene::strays(s.prefsPath()), QStringList());
    }
}

TEST(PrefsReadFaults, OnlyTheFirstMebibyteIsReadAndAMarkerBeyondItIsADamagedFile) {
    const QByteArray settings = "Tockwell Prefs\nVisits: 4\nTime: 06:45\nSound: Siren\n";
    QByteArray filler;
    for (int i = 0; i < 150000; ++i)
        filler += "Snooze: 9\n"; // 1.5 MB of lines that would change the record if they were read
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        bool damaged;
        qint64 snooze;
    };
    const Case cases[] = {
        {"100 MB without a line end",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(100 << 20));
         },
         true, 0},
        {"the marker after 1.5 MB of lines", [&](const QString& path) { writeFile(path, settings + filler + "/*\n"); },
         true, 9},
        {"the marker early, then 1.5 MB never read",
         [&](const QString& path) { writeFile(path, settings + "Snooze: 3\n/*\n" + filler); }, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsScene s;
        QDir().mkpath(s.folder());
        c.make(s.prefsPath());
        s.start();
        EXPECT_FALSE(s.ended());
        EXPECT_EQ(s.app->pSnooze, c.snooze);
        if (c.damaged) {
            EXPECT_EQ(s.messageBox.shown, QStringList{"Preferences file is incomplete or corrupted...\nThe default "
                                                      "values are being used."});
            EXPECT_FALSE(QFileInfo::exists(s.prefsPath()));
        } else {
            EXPECT_TRUE(s.messageBox.shown.isEmpty());
            EXPECT_EQ(s.app->pHour, 6);
            EXPECT_EQ(s.app->pSound, QStringLiteral("Siren"));
        }
    }
}

} // namespace
