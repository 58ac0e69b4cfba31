// What a tray reads of the item over D-Bus, and the menu it draws from the
// program's QMenu: the properties StatusNotifierItem hosts read, and the
// dbusmenu calls they make to lay out the menu and to pick an entry.
#include "platform/dbus/MenuExporter.h"
#include "platform/dbus/StatusNotifierItem.h"
#include "support/PrivateBus.h"

#include <QAction>
#include <QDBusObjectPath>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::dbus::IconPixmap;
using platform::dbus::ItemToolTip;
using platform::dbus::MenuLayoutItem;

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
constexpr int waitMs = 3000;

// Pulls a D-Bus struct or list out of a property value or reply argument. Values that arrive as a
// QDBusArgument are streamed into T; anything else, such as the invalid QVariant of a failed read,
// leaves T value-initialised, so a failure shows up as an empty list or empty title that the later
// asserts catch.
template <typename T> T demarshal(const QVariant& value) {
    T result{};
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> result;
    return result;
}

// Builds a StatusImage of the given kind from a 128x128 picture of one colour, so every pixmap
// size the item derives from it keeps that colour at every pixel, which the centre-pixel and (4,
// 4) checks rely on.
platform::StatusImage filled(platform::StatusImage::Kind kind, QColor colour) {
    QImage picture(128, 128, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return {kind, picture};
}

// Two connections to one private bus: program owns the item and tray plays the host, so every read
// and call crosses the bus as a real host's would.
class TrayItem : public testing::Test {
protected:
    PrivateBus bus;
    QDBusConnection program = bus.connection();
    QDBusConnection tray = bus.connection();
    // Made in SetUp only after the bus is known to run; it stays null in a skipped test.
    std::unique_ptr<platform::dbus::StatusNotifierItem> item;

    void SetUp() override {
        // Without a daemon there is no bus to publish on; TrayMenu's SetUp checks IsSkipped after
        // this, so the skip covers it too.
        if (!bus.running())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // The second argument is what comes back as Id and the third as Title, as
        // ShowsWhatTraysRead checks.
        item = std::make_unique<platform::dbus::StatusNotifierItem>(program, QStringLiteral("tockwell"),
                                                                    QStringLiteral("Tockwell"));
        // Picture and tool tip are set before publishing so the first reads already see them;
        // green is the colour the pixel checks later expect.
        item->setImage(filled(platform::StatusImage::Kind::Green, Qt::green));
        item->setToolTip(QStringLiteral("Alarm clock"));
        // publish must succeed before any read or call, since they all address item->serviceName()
        // on the bus.
        ASSERT_TRUE(item->publish());
    }

    // Reads one property the way a host does, from the tray connection at the item's object path.
    QVariant read(const QString& name) {
        return PrivateBus::property(tray, item->serviceName(), QStringLiteral("/StatusNotifierItem"), itemInterface,
                                    name);
    }

    // Sends a dbusmenu call to the menu object and returns the reply whatever its type; an error
    // comes back as the message, so callers check type() themselves.
    QDBusMessage callMenu(const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            item->serviceName(), QStringLiteral("/StatusNotifierItem/Menu"), menuInterface, method);
        call.setArguments(arguments);
        return PrivateBus::call(tray, call);
    }

    MenuLayoutItem layout() {
        // GetLayout with parent 0, recursion depth -1 and no property filter: the whole tree from
        // the root with every property.
        const QDBusMessage reply = callMenu(QStringLiteral("GetLayout"), {0, -1, QStringList()});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // The reply is (revision, layout) and only the layout is kept; a reply of any other shape
        // yields an empty item, so the callers' size asserts fail rather than index past the list.
        return reply.arguments().size() == 2 ? demarshal<MenuLayoutItem>(reply.arguments().at(1)) : MenuLayoutItem{};
    }

    // Sends the single-event form: id, event name, a variant of data and a timestamp of 0,
    // returning the reply so a test can see the error for an unknown id.
    QDBusMessage click(int id) {
        return callMenu(QStringLiteral("Event"),
                        {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    }
};

TEST_F(TrayItem, ShowsWhatTraysRead) {
    EXPECT_EQ(read(QStringLiteral("Title")).toString(), QStringLiteral("Tockwell"));
    EXPECT_EQ(read(QStringLiteral("Id")).toString(), QStringLiteral("tockwell"));
    EXPECT_EQ(read(QStringLiteral("Category")).toString(), QStringLiteral("ApplicationStatus"));
    EXPECT_EQ(read(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    EXPECT_TRUE(read(QStringLiteral("ItemIsMenu")).toBool()) << "a left click opens the menu";
    EXPECT_EQ(read(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), QStringLiteral("/StatusNotifierItem/Menu"));
    // Readable even though empty: some trays ask for it and log an error when it is missing.
    EXPECT_TRUE(read(QStringLiteral("IconThemePath")).isValid());
    EXPECT_EQ(demarshal<ItemToolTip>(read(QStringLiteral("ToolTip"))).title, QStringLiteral("Alarm clock"));

    // Every pixmap offered must decode back into an image of its own width and height; the loop
    // checks each size, not only the first.
    const auto pixmaps = demarshal<QList<IconPixmap>>(read(QStringLiteral("IconPixmap")));
    ASSERT_FALSE(pixmaps.isEmpty());
    for (const IconPixmap& pixmap : pixmaps) {
        SCOPED_TRACE(pixmap.width);
        const QImage image = platform::dbus::imageOf(pixmap);
        ASSERT_FALSE(image.isNull()) << "the bytes are not width x height ARGB32 pixels";
        // A channel order mix-up would still give a valid image, but the centre pixel would then
        // not be the green fill.
        EXPECT_EQ(image.pixel(pixmap.width / 2, pixmap.height / 2), QColor(Qt::green).rgba());
    }
    EXPECT_TRUE(std::any_of(pixmaps.begin(), pixmaps.end(), [](const IconPixmap& p) { return p.width == 22; }))
        << "the size most panels draw";
}

// The alarm check puts up the same picture every second; only a new one
// makes the tray fetch the pixels again. The attention picture is the
// picture itself, and is told anew with it: a tray that keeps the one it
// fetched earlier (LXQt's) would otherwise show an old picture while the
// alarm rings, whether or not it is ringing when the picture changes.
TEST_F(TrayItem, TellsTheTrayOfEachNewPictureOnce) {
    // Both signals are checked with and without ringing, since the attention picture follows the
    // picture in either state.
    for (bool ringing : {false, true}) {
        SCOPED_TRACE(ringing);
        item->setAttention(ringing);
        for (const QString& signal : {QStringLiteral("NewIcon"), QStringLiteral("NewAttentionIcon")}) {
            SCOPED_TRACE(signal.toStdString());
            // A fresh log for each round, so its count starts at zero.
            DBusSignalLog log;
            ASSERT_TRUE(
                log.listen(tray, item->serviceName(), QStringLiteral("/StatusNotifierItem"), itemInterface, signal));
            // Red and blue differ from the green the fixture and each round end with, so each
            // round's picture is a new one.
            const QColor colour = ringing ? Qt::red : Qt::blue;
            const platform::StatusImage picture = filled(
                ringing ? platform::StatusImage::Kind::BlackRinging : platform::StatusImage::Kind::Orange, colour);
            // The picture is set twice; the second set stands for the repeat the alarm check makes
            // each second and must not send a second signal.
            item->setImage(picture);
            item->setImage(picture);
            // First wait for one signal, then 100 ms more so that a second signal from the
            // repeated set would have time to arrive before the exact count.
            ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(signal) >= 1; }, waitMs));
            QTest::qWait(100);
            EXPECT_EQ(log.count(signal), 1);
            // Both properties must hold the new colour, since the attention picture is the picture
            // itself.
            for (const QString& property : {QStringLiteral("IconPixmap"), QStringLiteral("AttentionIconPixmap")}) {
                const auto pixmaps = demarshal<QList<IconPixmap>>(read(property));
                ASSERT_FALSE(pixmaps.isEmpty());
                EXPECT_EQ(platform::dbus::imageOf(pixmaps.constFirst()).pixel(4, 4), colour.rgba());
            }
            // The next picture is a new one again.
            item->setImage(filled(platform::StatusImage::Kind::Green, Qt::green));
        }
    }
}

// The tool tip's description tells the state, which the icon tells only by colour.
TEST_F(TrayItem, ToolTipCarriesTheStateAsItsDescription) {
    DBusSignalLog log;
    ASSERT_TRUE(log.listen(tray, item->serviceName(), QStringLiteral("/StatusNotifierItem"), itemInterface,
                           QStringLiteral("NewToolTip")));
    // The two-argument form sets title and description together; once NewToolTip has arrived the
    // property is read back.
    item->setToolTip(QStringLiteral("Alarm clock"), QStringLiteral("Set for 07:30"));
    ASSERT_TRUE(QTest::qWaitFor([&log] { return log.count(QStringLiteral("NewToolTip")) >= 1; }, waitMs));
    const auto tip = demarshal<ItemToolTip>(read(QStringLiteral("ToolTip")));
    EXPECT_EQ(tip.title, QStringLiteral("Alarm clock"));
    EXPECT_EQ(tip.description, QStringLiteral("Set for 07:30"));
}

// Plasma and LXQt send Activate on a left click whatever ItemIsMenu says.
// Where the program cannot open its own menu the call fails, and Plasma then
// opens the exported menu; where it can, the program opens it at the click.
TEST_F(TrayItem, ActivateOpensTheOwnMenuOrFailsSoThatTheTrayOpensIt) {
    for (bool ownMenu : {false, true}) {
        SCOPED_TRACE(ownMenu);
        // setOwnMenu decides how Activate is answered; both settings are tried on the same item.
        item->setOwnMenu(ownMenu);
        // A new spy each round, so its count covers only this round's call.
        QSignalSpy requested(item.get(), &platform::dbus::StatusNotifierItem::menuRequested);
        QDBusMessage call = QDBusMessage::createMethodCall(item->serviceName(), QStringLiteral("/StatusNotifierItem"),
                                                           itemInterface, QStringLiteral("Activate"));
        // Activate carries the click's x and y, which must come back as the point of
        // menuRequested.
        call << 1250 << 10;
        const QDBusMessage reply = PrivateBus::call(tray, call);
        if (ownMenu) {
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
            ASSERT_EQ(requested.size(), 1);
            EXPECT_EQ(requested.constFirst().constFirst().toPoint(), QPoint(1250, 10));
        } else {
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            // The error GNOME's extension reads as "no activation here".
            EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
            // On failure nothing is requested, so the only menu that opens is the host's.
            EXPECT_TRUE(requested.isEmpty());
        }
    }
}

// While the alarm rings the tray marks the icon; hosts then draw the
// attention picture, which must be the icon's own and not empty.
TEST_F(TrayItem, StatusAsksForAttentionAndBackWithOneSignalEach) {
    DBusSignalLog log;
    ASSERT_TRUE(log.listen(tray, item->serviceName(), QStringLiteral("/StatusNotifierItem"), itemInterface,
                           QStringLiteral("NewStatus")));
    for (const QString& status : {QStringLiteral("NeedsAttention"), QStringLiteral("Active")}) {
        SCOPED_TRACE(status.toStdString());
        // Counted from before, since one log spans both rounds.
        const int before = log.count(QStringLiteral("NewStatus"));
        // Set twice: the repeat must not send a second NewStatus, which the exact count after the
        // extra 50 ms checks.
        item->setAttention(status == QLatin1String("NeedsAttention"));
        item->setAttention(status == QLatin1String("NeedsAttention"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("NewStatus")) > before; }, waitMs));
        QTest::qWait(50);
        EXPECT_EQ(log.count(QStringLiteral("NewStatus")), before + 1);
        // The signal carries the new status string as its first argument, and the property then
        // reads the same.
        EXPECT_EQ(log.received.constLast().arguments().value(0).toString(), status);
        EXPECT_EQ(read(QStringLiteral("Status")).toString(), status);
    }
    // After both rounds the attention picture is still the fixture's green one, since no new
    // picture was set.
    const auto attention = demarshal<QList<IconPixmap>>(read(QStringLiteral("AttentionIconPixmap")));
    ASSERT_FALSE(attention.isEmpty());
    EXPECT_EQ(platform::dbus::imageOf(attention.constFirst()).pixel(4, 4), QColor(Qt::green).rgba());
}

// Builds a five-entry menu with a disabled entry and a separator and hands it to the published
// item; the order of the member initialisers is the menu's order.
class TrayMenu : public TrayItem {
protected:
    QMenu menu;
    QAction* change = menu.addAction(QStringLiteral("Change alarm time..."));
    QAction* status = menu.addAction(QStringLiteral("   no time set yet..."));
    QAction* onOff = menu.addAction(QStringLiteral("Start alarm clock!"));
    // The separator is an action too, so it takes place 3 in the layout.
    QAction* separator = menu.addSeparator();
    QAction* about = menu.addAction(QStringLiteral("Tockwell ©"));

    void SetUp() override {
        TrayItem::SetUp();
        // TrayItem::SetUp may have skipped, leaving item null, so nothing here may touch it.
        if (IsSkipped())
            return;
        status->setEnabled(false);
        // The status entry is disabled before setMenu, so even the first layout shows it disabled.
        item->setMenu(&menu);
    }

    // The entry of the tray's layout that stands for an action, by its place.
    static QVariantMap entry(const MenuLayoutItem& root, int index) {
        // A place past the end gives an empty map, so a short layout fails the checks instead of
        // reading past the list.
        return index < root.children.size() ? root.children.at(index).properties : QVariantMap();
    }
};

TEST_F(TrayMenu, LayoutIsTheMenu) {
    const MenuLayoutItem root = layout();
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.properties.value(QStringLiteral("children-display")).toString(), QStringLiteral("submenu"));
    ASSERT_EQ(root.children.size(), 5);
    const QStringList labels{QStringLiteral("Change alarm time..."), QStringLiteral("   no time set yet..."),
                             QStringLiteral("Start alarm clock!"), QString(), QStringLiteral("Tockwell ©")};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap properties = entry(root, i);
        // The separator carries a type and no label, so its label and enabled state are not
        // checked.
        if (i == 3) {
            EXPECT_EQ(properties.value(QStringLiteral("type")).toString(), QStringLiteral("separator"));
            continue;
        }
        EXPECT_EQ(properties.value(QStringLiteral("label")).toString(), labels.at(i));
        // Only place 1, the status entry, was disabled in SetUp.
        EXPECT_EQ(properties.value(QStringLiteral("enabled")).toBool(), i != 1);
    }
}

// A state change retitles entries 1 and 2 while the tray's menu may be open.
TEST_F(TrayMenu, TitlesAndEnabledStateReachTheTrayAsTheyChange) {
    // Ids are taken before the changes so the update can be matched to entries by id, not by
    // place.
    const MenuLayoutItem before = layout();
    DBusSignalLog log;
    ASSERT_TRUE(log.listen(tray, item->serviceName(), QStringLiteral("/StatusNotifierItem/Menu"), menuInterface,
                           QStringLiteral("ItemsPropertiesUpdated")));
    // Three changes in a row with no return to the event loop between them.
    status->setText(QStringLiteral(" Set for time 07:30:00"));
    onOff->setText(QStringLiteral("• Stop alarm clock"));
    change->setEnabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&log] { return log.count(QStringLiteral("ItemsPropertiesUpdated")) >= 1; }, waitMs));
    // The 50 ms more gives a second signal time to arrive if the changes were sent one by one.
    QTest::qWait(50);
    EXPECT_EQ(log.count(QStringLiteral("ItemsPropertiesUpdated")), 1) << "one signal for one turn of changes";

    const auto updated =
        demarshal<QList<platform::dbus::MenuItemProperties>>(log.received.constFirst().arguments().value(0));
    QMap<int, QVariantMap> byId;
    for (const auto& properties : updated)
        byId.insert(properties.id, properties.properties);
    // Exactly the three changed entries; any unchanged entry sent along would raise the count.
    EXPECT_EQ(byId.size(), 3);
    EXPECT_EQ(byId.value(before.children.at(1).id).value(QStringLiteral("label")).toString(),
              QStringLiteral(" Set for time 07:30:00"));
    EXPECT_EQ(byId.value(before.children.at(2).id).value(QStringLiteral("label")).toString(),
              QStringLiteral("• Stop alarm clock"));
    EXPECT_FALSE(byId.value(before.children.at(0).id).value(QStringLiteral("enabled")).toBool());

    // A later GetLayout reflects the new label too, not only the signal.
    const MenuLayoutItem after = layout();
    EXPECT_EQ(entry(after, 2).value(QStringLiteral("label")).toString(), QStringLiteral("• Stop alarm clock"));
}

TEST_F(TrayMenu, AClickPicksOnlyWhatTheMenuWouldLetThePointerPick) {
    const MenuLayoutItem root = layout();
    ASSERT_EQ(root.children.size(), 5);
    QSignalSpy changeSpy(change, &QAction::triggered);
    QSignalSpy statusSpy(status, &QAction::triggered);
    QSignalSpy onOffSpy(onOff, &QAction::triggered);

    // Place 2 is enabled, so its Event gets a plain reply and its action triggers once.
    EXPECT_EQ(click(root.children.at(2).id).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&onOffSpy] { return onOffSpy.size() == 1; }, waitMs));
    // The clicks on the disabled entry and the separator are sent without checking the reply; what
    // matters is that no action fires.
    click(root.children.at(1).id); // disabled
    click(root.children.at(3).id); // the separator
    const QDBusMessage unknown = click(999);
    EXPECT_EQ(unknown.type(), QDBusMessage::ErrorMessage);
    // Waits so that any trigger from the ignored clicks would have been counted.
    QTest::qWait(100);
    EXPECT_EQ(onOffSpy.size(), 1);
    EXPECT_EQ(statusSpy.size(), 0);

    // The group form, as GTK trays send it: known entries run, unknown ones come back.
    platform::dbus::MenuEventList events{{root.children.at(0).id, QStringLiteral("clicked"), QDBusVariant(0), 0},
                                         {999, QStringLiteral("clicked"), QDBusVariant(0), 0}};
    // EventGroup takes the whole list as one argument; its reply lists the ids it could not
    // deliver, here only 999, while place 0's action still triggers.
    const QDBusMessage reply = callMenu(QStringLiteral("EventGroup"), {QVariant::fromValue(events)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(demarshal<QList<int>>(reply.arguments().value(0)), QList<int>{999});
    EXPECT_TRUE(QTest::qWaitFor([&changeSpy] { return changeSpy.size() == 1; }, waitMs));
}

// menuLabel turns Qt's mnemonic form into dbusmenu's: a single & before a letter becomes _, &&
// becomes a plain &, a literal _ is doubled, a trailing & stays, and other text, leading spaces
// included, passes unchanged.
TEST(TrayMenuLabel, MnemonicsAndUnderscoresInDbusmenuForm) {
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"Tockwell ©", "Tockwell ©"},
        {"Save && Start", "Save & Start"},
        {"&Quit", "_Quit"},
        {"snake_case", "snake__case"},
        {"ends with &", "ends with &"},
        {"   no time set yet...", "   no time set yet..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::dbus::menuLabel(QString::fromUtf8(c.text)), QString::fromUtf8(c.label)) << c.text;
}

} // namespace
