// The status item, its menu, the status icons and the appearance change.
#include "support/AppFixture.h"

#include "statusmenu/MenuRow.h"
#include "statusmenu/PictureCache.h"

#include <QDir>
#include <QFile>
#include <QMenu>

namespace {

// Adds nothing to AppFixture; it only groups these tests under their own name.
class StatusMenu : public AppFixture {};

TEST_F(StatusMenu, FirstStartShowsTheFiveEntriesAndAQuitEntry) {
    start();
    const QList<QAction*> entries = app->sm->actions();
    // Seven: five MenuRow entries and two separators. The loop below indexes `expected` by
    // position, so this count must hold before it runs.
    ASSERT_EQ(entries.size(), 7);
    // The separators' id -1 is never compared, since the loop checks them only with isSeparator.
    const struct {
        QString title;
        qint64 id;
        bool enabled;
    } expected[] = {{"Change alarm time...", 0, true}, {"   no time set yet...", 1, false},
                    {"Start alarm clock!", 2, true},   {"", -1, true},
                    {"Tockwell ©", 4, true},           {"", -1, true},
                    {"Quit Tockwell", 9, true}};
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]->text(), expected[i].title) << i;
        EXPECT_EQ(entries[i]->isEnabled(), expected[i].enabled) << i;
        EXPECT_TRUE(entries[i]->shortcut().isEmpty()) << i;
        // An action that is not a MenuRow must be a separator, so a plain titled QAction fails
        // here; `<< i` tags each failure with its position.
        if (auto* row = qobject_cast<MenuRow*>(entries[i]))
            EXPECT_EQ(row->id, expected[i].id) << i;
        else
            EXPECT_TRUE(entries[i]->isSeparator()) << i;
    }
    // The fields must hold the very action objects in the menu, not others with equal titles.
    EXPECT_EQ(entries[0], app->SMchange.get());
    EXPECT_EQ(entries[1], app->SMset.get());
    EXPECT_EQ(entries[2], app->SMactive.get());
    EXPECT_EQ(entries[3], app->ss.get());
    EXPECT_EQ(entries[4], app->SMheader.get());
}

TEST_F(StatusMenu, ItemShowsTheIdleIconTheToolTipAndTheMenu) {
    start();
    EXPECT_TRUE(statusItem().placed);
    EXPECT_TRUE(statusItem().highlight);
    EXPECT_EQ(statusItem().image(), app->wb);
    EXPECT_EQ(statusItem().toolTip, QStringLiteral("Alarm clock"));
    EXPECT_EQ(statusItem().menu, app->sm.get());
}

TEST_F(StatusMenu, LaterStartShowsTheStoredAlarmTime) {
    // Each pair is a stored time and the title entry 1 must then show, with the seconds written as
    // :00; midnight is included.
    for (const auto& [time, shown] :
         {std::pair{"07:05", "Set currently at 07:05:00"}, std::pair{"00:00", "Set currently at 00:00:00"}}) {
        writePrefs({"Tockwell Prefs", "Visits: 1", QStringLiteral("Time: ") + time, "/*"});
        // A fresh App per pair, since the stored time is taken at start-up; the old one is
        // destroyed before the new one is built.
        replaceApp(bundle());
        start();
        EXPECT_EQ(entryTitle(1), QString::fromUtf8(shown));
    }
}

TEST_F(StatusMenu, PickingAnEntryHandsItsIdToTheDispatcher) {
    start();
    app->SMactive->trigger(); // id 2 switches the alarm on
    EXPECT_EQ(entryTitle(2), QStringLiteral("• Stop alarm clock"));
    app->sm->actions().at(6)->trigger(); // id 9 quits
    // The quit entry asks the process to quit rather than exit, and the fake counts the request.
    EXPECT_EQ(process.quitRequests, 1);
}

class StatusIcons : public AppFixture {};

TEST_F(StatusIcons, EachRebuildMakesNewImagesFromPicturesOpenedOnce) {
    // The pictures in a folder of their own, taken away once the program has
    // started: a rebuild that opened them again would find none.
    QTemporaryDir resources;
    const QString pictures = resources.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    for (const char* name : {"VuduvoWBlack", "VuduvoWGreen", "VuduvoWOrange", "VuduvoWRed", "VuduvoRBlack"}) {
        const QString file = QStringLiteral("/%1.pixels").arg(QLatin1String(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/pictures") + file, pictures + file)) << name;
    }
    environment.resources = resources.path();
    start();
    ASSERT_FALSE(ended());
    // ASSERT, so a failed removal stops the test instead of letting the rebuild checks below pass
    // without proving anything.
    ASSERT_TRUE(QDir(pictures).removeRecursively());
    const auto shown = statusItem().image();
    const auto oldGreen = app->wg;
    // Two rebuilds in a row show that rebuilding can repeat on pictures already held; a load from
    // the removed folder would throw or leave a picture null.
    EXPECT_NO_THROW(app->App1Darkmode());
    EXPECT_NO_THROW(app->App1Darkmode());
    // A different image object shows the fields were rebuilt, not kept.
    EXPECT_NE(app->wg, oldGreen);
    EXPECT_EQ(statusItem().image(), shown); // the item keeps what was put on it
    using Kind = platform::StatusImage::Kind;
    const std::pair<platform::StatusImagePtr, Kind> kinds[] = {{app->wb, Kind::BlackIdle},
                                                               {app->wg, Kind::Green},
                                                               {app->wo, Kind::Orange},
                                                               {app->wr, Kind::Red},
                                                               {app->wx, Kind::BlackRinging}};
    for (const auto& [image, kind] : kinds) {
        // The kind is what tells the icons apart.
        EXPECT_EQ(image->kind, kind);
        EXPECT_FALSE(image->picture.isNull());
        EXPECT_NE(image->picture.size(), QSize(20, 20)); // drawn at 20 x 20 whatever its own size
    }
    // Five different pictures.
    EXPECT_NE(app->wb->picture, app->wx->picture);
    EXPECT_NE(app->wg->picture, app->wo->picture);
    EXPECT_NE(app->wo->picture, app->wr->picture);
}

TEST_F(StatusIcons, AppearanceChangeDrawsTheIconAfreshSayingTheSame) {
    start();
    // Id 2 arms the alarm, after which the item is expected to show app->wg.
    app->App4MenuHandle(2);
    const platform::StatusImagePtr armed = app->wg;
    ASSERT_EQ(statusItem().image(), armed);
    // Taken before the change: the check below wants at least two more image sets, one to put the
    // image up and one to draw it afresh; from 3, the count must reach 5 or more.
    const int sets = statusItem().imageSets;
    // start() must have handed the fake desktop its callback; calling it stands for the system's
    // appearance change.
    ASSERT_TRUE(desktop.appearanceChanged);
    desktop.appearanceChanged();
    EXPECT_NE(app->wg, armed);                   // the images are rebuilt
    EXPECT_EQ(statusItem().image(), app->wg);    // and the armed one put up
    EXPECT_GT(statusItem().imageSets, sets + 1); // put up, then drawn afresh
    EXPECT_FALSE(ended());
}

TEST_F(StatusIcons, MissingPictureIsAFatalErrorAtStartUp) {
    QTemporaryDir resources;
    // An empty pictures folder, so start-up cannot open any picture and must end through a fatal
    // report.
    QDir().mkpath(resources.filePath(QStringLiteral("pictures")));
    environment.resources = resources.path();
    start();
    EXPECT_TRUE(ended());
    ASSERT_FALSE(messageBox.shown.isEmpty());
    EXPECT_TRUE(messageBox.shown[0].startsWith(
        QStringLiteral("Tockwell bug in the subroutine 'App.App1Darkmode':\rNil object exception!")));
    EXPECT_FALSE(app->si);
    // A picture that could not be opened is tried again at its next use.
    QFile::copy(QStringLiteral(":/pictures/VuduvoWBlack.pixels"),
                resources.filePath(QStringLiteral("pictures/VuduvoWBlack.pixels")));
    // The file is copied only after the failure, so a non-null picture shows the failed open was
    // not remembered.
    EXPECT_FALSE(app->pictures().VuduvoWBlack().isNull());
}

} // namespace
