// The tray icon wherever a tray turns up: a StatusNotifierWatcher on the
// bus that starts before or after the program, restarts, or never comes; and
// the notice for a desktop without a tray, shown late enough for a tray that
// starts after us, never once a tray shows the icon.
#include "platform/dbus/TrayStatusItem.h"
#include "platform/qt/MenuPlacement.h"
#include "support/FakeTrayWatcher.h"
#include "support/PrivateBus.h"

#include <QApplication>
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
        EXPECT_TRUE(panel.items().constFirst().startsWith(QLatin1String("org.kde.StatusNotifierItem-")));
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
    const QString name = panel.items().constFirst();
    EXPECT_TRUE(bus.hasOwner(name));
    item->close();
    EXPECT_FALSE(bus.hasOwner(name)) << "the tray drops an item whose name is gone";
}

// Where the menu opens for an XEmbed icon: beside the icon, on the screen.
TEST(MenuPlacement, OpensBesideTheIconAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize menu(200, 150);
    struct Case {
        const char* what;
        QRect icon;
        QPoint expected;
    };
    const Case cases[] = {
        {"top panel, icon at the right end", QRect(1250, 4, 24, 24), QPoint(1080, 28)},
        {"top panel, icon at the left end", QRect(2, 4, 24, 24), QPoint(2, 28)},
        {"bottom panel, icon at the right end", QRect(1250, 772, 24, 24), QPoint(1080, 622)},
        {"bottom panel, icon in the middle", QRect(600, 772, 24, 24), QPoint(600, 622)},
        {"a point (the click) in the upper half", QRect(700, 10, 1, 1), QPoint(700, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = platform::menuPosition(c.icon, menu, screen);
        EXPECT_EQ(at, c.expected);
        const QRect opened(at, menu);
        EXPECT_TRUE(screen.contains(opened));
        // The menu's edge meets the icon's: it touches the icon.
        EXPECT_TRUE(opened.adjusted(0, -1, 0, 1).intersects(c.icon));
    }
    // A second screen to the right: the menu stays on the icon's screen.
    EXPECT_EQ(platform::menuPosition(QRect(2550, 4, 24, 24), menu, QRect(1280, 0, 1280, 800)), QPoint(2360, 28));
    // A menu taller than the screen starts at its top.
    EXPECT_EQ(platform::menuPosition(QRect(1250, 772, 24, 24), QSize(200, 900), screen).y(), 0);
}

} // namespace
