// The tray icon wherever a tray turns up: a StatusNotifierWatcher on the
// bus that starts before or after the program, restarts, or never comes; and
// the notice for a desktop without a tray, shown late enough for a tray that
// starts after us, never once a tray shows the icon.
#include "platform/dbus/TrayStatusItem.h"
#include "platform/qt/MenuPlacement.h"
#include "support/FakeTrayWatcher.h"
#include "support/PrivateBus.h"

#include <QAction>
#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class TrayFixture : public testing::Test {
protected:
    static constexpr auto patience = 40ms;
    // Long enough for a late notice to show, short enough to keep the suite quick.
    static constexpr int settleMs = 250;
    static constexpr int waitMs = 3000;

    PrivateBus bus;
    QDBusConnection panelConnection = bus.connection();
    FakeTrayWatcher panel{panelConnection};

    void SetUp() override {
        if (!bus.running())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }

    std::unique_ptr<platform::TrayStatusItem> makeItem() {
        auto item = std::make_unique<platform::TrayStatusItem>(bus.connection(), patience);
        auto image = std::make_shared<platform::StatusImage>();
        image->picture = QImage(16, 16, QImage::Format_ARGB32);
        image->picture.fill(Qt::red);
        item->setImage(image);
        return item;
    }

    static QList<QMessageBox*> notices() {
        QList<QMessageBox*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->isVisible() && box->objectName() == QLatin1String("noTrayNotice"))
                found.append(box);
        return found;
    }

    void TearDown() override { qDeleteAll(notices()); }
};

using NoTrayNotice = TrayFixture;

TEST_F(NoTrayNotice, AppearsOnceAfterThePatienceRunsOut) {
    auto item = makeItem();
    EXPECT_FALSE(item->place());
    EXPECT_TRUE(notices().isEmpty()) << "a tray starting just after us must get its chance";

    ASSERT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, waitMs));
    QMessageBox* box = notices().constFirst();
    EXPECT_FALSE(box->isModal()) << "the ringing dialog must stay usable behind the notice";
    EXPECT_TRUE(box->informativeText().contains(QLatin1String("gnome-shell-extension-appindicator")));
    // Without an icon, starting the program again is the way to its settings.
    EXPECT_TRUE(box->informativeText().contains(QLatin1String("starting Tockwell again")));
    EXPECT_TRUE(box->informativeText().contains(QLatin1String("opens its settings")));

    // Placing again, or the user closing the box, brings no second one.
    box->close();
    EXPECT_FALSE(item->place());
    QTest::qWait(settleMs);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(NoTrayNotice, StaysAwayWhenATrayStartsWithinThePatience) {
    auto item = makeItem();
    EXPECT_FALSE(item->place());
    ASSERT_TRUE(panel.start(true));
    QTest::qWait(settleMs);
    EXPECT_TRUE(item->iconPlaced());
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(NoTrayNotice, GoesAwayOnceATrayShowsTheIcon) {
    auto item = makeItem();
    item->place();
    ASSERT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, waitMs));
    ASSERT_TRUE(panel.start(true));
    EXPECT_TRUE(QTest::qWaitFor([] { return notices().isEmpty(); }, waitMs))
        << "the notice says there is no tray, and now there is one";
}

TEST_F(NoTrayNotice, StaysAwayOnceTheItemIsClosed) {
    auto item = makeItem();
    item->place();
    item->close();
    QTest::qWait(settleMs);
    EXPECT_TRUE(notices().isEmpty());
}

using TrayRestarts = TrayFixture;

// The panel starts after the program (autostart at login), starts its watcher
// before its tray (KDE), and restarts: each new watcher is told of the item,
// and the icon counts as placed exactly while a tray is registered.
TEST_F(TrayRestarts, EveryNewTrayGetsTheIcon) {
    auto item = makeItem();
    EXPECT_FALSE(item->place());
    EXPECT_FALSE(item->iconPlaced());

    auto registered = [this] { return panel.items().size() == 1; };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start << " of the panel");
        ASSERT_TRUE(panel.start(false));
        ASSERT_TRUE(QTest::qWaitFor(registered, waitMs)) << "the new watcher was not told of the item";
        // By its connection's unique name, which GNOME's extension takes without watching a well-known name.
        EXPECT_TRUE(panel.items().constFirst().startsWith(u':')) << panel.items().constFirst().toStdString();
        QTest::qWait(50);
        EXPECT_FALSE(item->iconPlaced()) << "a watcher without a tray shows nothing";

        panel.setHost(true);
        EXPECT_TRUE(QTest::qWaitFor([&item] { return item->iconPlaced(); }, waitMs));

        panel.stop();
        EXPECT_TRUE(QTest::qWaitFor([&item] { return !item->iconPlaced(); }, waitMs));
    }
}

TEST_F(TrayRestarts, ATrayThatIsThereFirstShowsTheIconAtOnce) {
    ASSERT_TRUE(panel.start(true));
    auto item = makeItem();
    item->place();
    EXPECT_TRUE(QTest::qWaitFor([&item] { return item->iconPlaced(); }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([this] { return panel.items().size() == 1; }, waitMs));
}

// A panel's watcher may refuse a registration while it is still starting;
// the item asks again rather than staying away until the next restart.
TEST_F(TrayRestarts, ARefusedRegistrationIsTriedAgain) {
    panel.refuseRegistrations = 2;
    ASSERT_TRUE(panel.start(true));
    auto item = makeItem();
    item->place();
    EXPECT_TRUE(QTest::qWaitFor([this] { return panel.items().size() == 1; }, waitMs));
    EXPECT_EQ(panel.refuseRegistrations, 0);
}

// GNOME's AppIndicator extension sometimes fails to set up its view of a new
// item and unregisters it while the item lives on; the item asks again, a
// bounded number of times, and never once it has left the bus.
TEST_F(TrayRestarts, ATrayThatDropsTheLiveItemIsAskedAgain) {
    ASSERT_TRUE(panel.start(true));
    auto item = makeItem();
    item->place();
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel.items().size() == 1; }, waitMs));
    const QString name = panel.items().constFirst();

    panel.dropItem(name);
    EXPECT_TRUE(QTest::qWaitFor([this] { return panel.items().size() == 1; }, waitMs))
        << "the item stayed away from a tray that had dropped it";

    // Once closed, the item has left the bus: nothing to show.
    item->close();
    int settled = panel.registrations();
    panel.dropItem(name);
    QTest::qWait(settleMs * 2);
    EXPECT_EQ(panel.registrations(), settled);

    // Placed again, and a tray that keeps dropping it is not asked for ever.
    item->place();
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel.items().size() == 1; }, waitMs));
    for (int drop = 0; drop < 10; ++drop) {
        const int before = panel.registrations();
        panel.dropItem(name);
        if (!QTest::qWaitFor([&] { return panel.registrations() > before; }, 1000))
            break;
    }
    settled = panel.registrations();
    panel.dropItem(name);
    QTest::qWait(settleMs * 2);
    EXPECT_EQ(panel.registrations(), settled);
}

TEST_F(TrayRestarts, TheLastTrayGoingLeavesNoIcon) {
    ASSERT_TRUE(panel.start(true));
    auto item = makeItem();
    item->place();
    ASSERT_TRUE(QTest::qWaitFor([&item] { return item->iconPlaced(); }, waitMs));
    panel.setHost(false);
    EXPECT_TRUE(QTest::qWaitFor([&item] { return !item->iconPlaced(); }, waitMs));
}

TEST_F(TrayRestarts, AClosedItemLeavesTheBus) {
    ASSERT_TRUE(panel.start(true));
    auto item = makeItem();
    item->place();
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel.items().size() == 1; }, waitMs));
    // Registered by its connection, which ends with the program: closed, the
    // item leaves nothing a tray could still read.
    const QString name = panel.items().constFirst();
    const auto readable = [&] {
        QDBusMessage get =
            QDBusMessage::createMethodCall(name, QStringLiteral("/StatusNotifierItem"),
                                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Id");
        // Answered by this thread's own event loop: wait for it, never block.
        QDBusPendingCall answer = panelConnection.asyncCall(get);
        return QTest::qWaitFor([&answer] { return answer.isFinished(); }, waitMs) && !answer.isError();
    };
    EXPECT_TRUE(readable());
    item->close();
    EXPECT_FALSE(readable()) << "a closed item still answers the tray";
}

// On Wayland (and offscreen) the program has no way to put its own menu
// beside the icon: a tray's Activate must fail so that the tray opens the
// exported menu; answering success would leave the click unanswered.
TEST_F(TrayRestarts, ALeftClickWhereNoOwnMenuCanOpenIsLeftToTheTray) {
    ASSERT_TRUE(panel.start(true));
    auto item = makeItem();
    QMenu menu;
    menu.addAction(QStringLiteral("Change alarm time..."));
    item->setMenu(&menu);
    item->place();
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel.items().size() == 1; }, waitMs));
    QDBusMessage activate =
        QDBusMessage::createMethodCall(panel.items().constFirst(), QStringLiteral("/StatusNotifierItem"),
                                       QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 100 << 10;
    const QDBusMessage reply = PrivateBus::call(panelConnection, activate);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_FALSE(menu.isVisible());
}

// An XEmbed tray shows the program's own picture: it is drawn on the
// highlight colour exactly while the menu is open, however the menu closes.
TEST(XEmbedHighlight, PictureIsHighlightedWhileTheMenuIsOpen) {
    PrivateBus bus;
    platform::TrayStatusItem item(bus.connection(), 10s);
    auto image = std::make_shared<platform::StatusImage>();
    image->picture = QImage(32, 32, QImage::Format_ARGB32);
    image->picture.fill(Qt::transparent);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            image->picture.setPixel(x, y, qRgb(0, 0, 0));
    item.setImage(image);
    item.setHighlightMode(true);
    QMenu menu;
    QAction* pick = menu.addAction(QStringLiteral("Change alarm time..."));
    item.setMenu(&menu);
    const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);

    enum class Close { Hidden, Escape, Picked };
    for (Close close : {Close::Hidden, Close::Escape, Close::Picked}) {
        SCOPED_TRACE(int(close));
        EXPECT_EQ(item.xembedPicture(), image->picture);
        menu.popup(QPoint(100, 10));
        ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }, 3000));
        const QImage open = item.xembedPicture();
        ASSERT_EQ(open.size(), image->picture.size());
        const QColor corner = open.pixelColor(16, 2);
        EXPECT_GT(corner.alpha(), 60) << "the highlight shows behind the picture";
        EXPECT_LT(corner.alpha(), 200) << "light enough to keep the picture legible";
        EXPECT_EQ(QColor(open.pixel(16, 2)).hue(), highlight.hue());
        EXPECT_EQ(open.pixelColor(16, 16), QColor(Qt::black)) << "the picture itself is drawn over it";
        switch (close) {
        case Close::Hidden:
            menu.hide();
            break;
        case Close::Escape:
            QTest::keyClick(&menu, Qt::Key_Escape);
            break;
        case Close::Picked:
            menu.setActiveAction(pick);
            QTest::keyClick(&menu, Qt::Key_Return);
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&menu] { return !menu.isVisible(); }, 3000));
        EXPECT_EQ(item.xembedPicture(), image->picture);
    }

    item.setHighlightMode(false);
    menu.popup(QPoint(100, 10));
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }, 3000));
    EXPECT_EQ(item.xembedPicture(), image->picture) << "without highlight mode the picture stays as it is";
    menu.hide();
}

// Where the menu opens for an icon, or for the point of a click in the tray:
// beside the panel and never over it, whichever edge the panel is on, and on
// the area the panels leave free.
TEST(MenuPlacement, OpensBesideThePanelAndStaysOnTheFreeArea) {
    const QRect screen(0, 0, 1280, 800);
    const QSize menu(200, 150);
    const QRect noPanel = screen;
    const QRect topPanel(0, 32, 1280, 768);
    const QRect bottomPanel(0, 0, 1280, 768);
    const QRect leftPanel(48, 0, 1232, 800);
    const QRect rightPanel(0, 0, 1232, 800);
    struct Case {
        const char* what;
        QRect available;
        QRect icon;
        QPoint expected;
    };
    const Case cases[] = {
        {"no reserved strip, icon at the top right", noPanel, QRect(1250, 4, 24, 24), QPoint(1080, 28)},
        {"no reserved strip, icon at the top left", noPanel, QRect(2, 4, 24, 24), QPoint(2, 28)},
        {"no reserved strip, icon at the bottom", noPanel, QRect(600, 772, 24, 24), QPoint(600, 622)},
        {"no reserved strip, a click in the upper half", noPanel, QRect(700, 10, 1, 1), QPoint(700, 11)},
        {"top panel, a click", topPanel, QRect(1250, 10, 1, 1), QPoint(1080, 32)},
        {"top panel, the icon", topPanel, QRect(1240, 4, 24, 24), QPoint(1080, 32)},
        {"bottom panel, a click", bottomPanel, QRect(1250, 780, 1, 1), QPoint(1080, 618)},
        {"bottom panel, the icon", bottomPanel, QRect(600, 772, 24, 24), QPoint(600, 618)},
        {"left panel, a click in the lower half", leftPanel, QRect(20, 600, 1, 1), QPoint(48, 600)},
        {"left panel, the icon near the bottom", leftPanel, QRect(12, 770, 24, 24), QPoint(48, 650)},
        {"right panel, a click in the upper half", rightPanel, QRect(1260, 100, 1, 1), QPoint(1032, 100)},
        {"right panel, the icon", rightPanel, QRect(1244, 300, 24, 24), QPoint(1032, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = platform::menuPosition(c.icon, menu, screen, c.available);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(c.available.contains(QRect(at, menu))) << "over a panel or off the screen";
    }
    // A second screen to the right: the menu stays on the icon's screen.
    const QRect second(1280, 0, 1280, 800);
    EXPECT_EQ(platform::menuPosition(QRect(2550, 4, 24, 24), menu, second, second), QPoint(2360, 28));
    // A menu taller than the free area starts at its top.
    EXPECT_EQ(platform::menuPosition(QRect(1250, 780, 1, 1), QSize(200, 900), screen, topPanel).y(), 32);
    // Without a known free area the whole screen counts.
    EXPECT_EQ(platform::menuPosition(QRect(600, 772, 24, 24), menu, screen, QRect()), QPoint(600, 622));
}

} // namespace
