// The settings window's menu bar: its menus and items, the one instance that
// every settings window carries, and File > Quit.
#include "support/AppFixture.h"

#include "statusmenu/MenuRow.h"
#include "windows/MenuFinder.h"
#include "windows/WindowAlarmClock.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Thirteen object names, three of them menus, that the menu bar must each hold exactly once.
const char* const itemNames[] = {"FileMenu",      "FileQuit", "EditMenu",  "EditUndo",  "EditSeparator1",
                                 "EditCut",       "EditCopy", "EditPaste", "EditClear", "EditSeparator2",
                                 "EditSelectAll", "HelpMenu", "HelpDebug"};

class MenuBar : public AppFixture {
protected:
    WindowAlarmClock& open() {
        app->SMchange->trigger();
        WindowAlarmClock* window = WindowAlarmClock::ifOpen();
        if (window == nullptr)
            throw std::runtime_error("the settings window did not open");
        return *window;
    }

    // The bar is the one set on the window's layout.
    static QWidget* attachedBar(const WindowAlarmClock& window) { return window.layout()->menuBar(); }

    // How many objects of the bar carry each of the thirteen names.
    static QList<int> nameCounts(const QWidget& bar) {
        QList<int> counts;
        for (const char* name : itemNames)
            counts << int(bar.findChildren<QObject*>(QLatin1String(name)).size());
        return counts;
    }
};

TEST_F(MenuBar, HoldsFileEditAndHelpWithTheirItems) {
    start();
    WindowAlarmClock& w = open();
    // The attached bar is MenuFinder's single shared instance.
    ASSERT_EQ(attachedBar(w), &MenuFinder::instance());

    QList<QMenu*> menus;
    // Each top-level action of the bar carries one menu, in the order File, Edit, Help.
    for (QAction* action : MenuFinder::instance().actions())
        menus << action->menu();
    ASSERT_EQ(menus, (QList<QMenu*>{w.FileMenu(), w.EditMenu(), w.HelpMenu()}));
    EXPECT_EQ(w.FileMenu()->title(), QStringLiteral("&File"));
    EXPECT_EQ(w.EditMenu()->title(), QStringLiteral("&Edit"));
    EXPECT_EQ(w.HelpMenu()->title(), QStringLiteral("&Help"));

    struct Item {
        QMenu* menu;
        QAction* item;
        const char* name;
        const char* caption; // null: a separator
        const char* shortcut;
        bool enabled;
    };
    // Nothing in the program can be edited, so the standard editing items are never enabled.
    const Item items[] = {
        {w.FileMenu(), w.FileQuit(), "FileQuit", "&Quit", "", true},
        {w.EditMenu(), w.EditUndo(), "EditUndo", "&Undo", "Ctrl+Z", false},
        {w.EditMenu(), w.EditSeparator1(), "EditSeparator1", nullptr, "", true},
        {w.EditMenu(), w.EditCut(), "EditCut", "Cu&t", "Ctrl+X", false},
        {w.EditMenu(), w.EditCopy(), "EditCopy", "&Copy", "Ctrl+C", false},
        {w.EditMenu(), w.EditPaste(), "EditPaste", "&Paste", "Ctrl+V", false},
        {w.EditMenu(), w.EditClear(), "EditClear", "&Delete", "", false},
        {w.EditMenu(), w.EditSeparator2(), "EditSeparator2", nullptr, "", true},
        {w.EditMenu(), w.EditSelectAll(), "EditSelectAll", "Select &All", "Ctrl+A", false},
        {w.HelpMenu(), w.HelpDebug(), "HelpDebug", "Debug", "Ctrl+G", true},
    };
    QHash<QMenu*, QList<QAction*>> expected;
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        ASSERT_NE(i.item, nullptr);
        EXPECT_EQ(i.item->objectName(), QLatin1String(i.name));
        EXPECT_EQ(i.item->isSeparator(), i.caption == nullptr);
        if (i.caption != nullptr) {
            EXPECT_EQ(i.item->text(), QString::fromUtf8(i.caption));
        }
        // An empty string gives an empty QKeySequence, so items listed with "" must have no
        // shortcut at all.
        EXPECT_EQ(i.item->shortcut(), QKeySequence(QString::fromLatin1(i.shortcut)));
        EXPECT_TRUE(i.item->isVisible());
        EXPECT_EQ(i.item->isEnabled(), i.enabled);
        expected[i.menu] << i.item;
    }
    // Comparing whole action lists checks both the order and that no extra items are present.
    for (QMenu* menu : menus)
        EXPECT_EQ(menu->actions(), expected[menu]) << menu->objectName().toStdString();
}

TEST_F(MenuBar, EverySettingsWindowCarriesTheSameBarWithItsThirteenEntries) {
    start();
    QPointer<WindowAlarmClock> first = &open();
    QPointer<QWidget> bar = attachedBar(*first);
    ASSERT_TRUE(bar);
    // Thirteen ones: each name found exactly once under the bar.
    const QList<int> once(std::size(itemNames), 1);
    EXPECT_EQ(nameCounts(*bar), once);

    // The window is deleted once deferred deletes run, yet the bar survives and is moved to the
    // next settings window.
    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());
    ASSERT_TRUE(bar); // outlives the window it was attached to

    WindowAlarmClock& second = open();
    EXPECT_EQ(attachedBar(second), bar.data());
    EXPECT_EQ(bar->parentWidget(), &second);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(nameCounts(*bar), once);
    EXPECT_NE(second.FileQuit(), nullptr);
}

TEST_F(MenuBar, QuitShutsDownInOrderWithoutStoringThePicks) {
    start();
    app->pHour = 7;
    WindowAlarmClock& w = open();
    w.PopupHour->setCurrentIndex(8);
    w.FileQuit()->trigger();
    // The quit is asked for once, and no exit code is forced at this point.
    EXPECT_EQ(process.quitRequests, 1);
    EXPECT_FALSE(process.exitCode.has_value());

    // As the quit goes through, the window closes like any other close.
    QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
    // Once aboutToQuit has run, the window is gone, the status entry is enabled and the app's
    // window pointer is cleared.
    EXPECT_EQ(WindowAlarmClock::ifOpen(), nullptr);
    EXPECT_TRUE(app->SMchange->isEnabled());
    EXPECT_FALSE(app->wAlarmClock);
    // The hour picked in the window was not written back.
    EXPECT_EQ(app->pHour, 7);
}

TEST_F(MenuBar, DebugAndTheEditShortcutsChangeNothing) {
    start();
    app->pHour = 7;
    WindowAlarmClock& w = open();
    w.activateWindow();
    QApplication::processEvents();
    // QAction shortcuts by default work only in their own active window, so the window must be
    // active before the keys are sent.
    ASSERT_TRUE(w.isActiveWindow());
    w.PopupSnooze->setFocus();
    QSignalSpy debug(w.HelpDebug(), &QAction::triggered);

    // Sent to the focused combo box, where it still reaches the Debug item's shortcut.
    QTest::keyClick(w.PopupSnooze, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(debug.size(), 1); // the key reaches Debug, which does nothing

    // Each of these hits a disabled Edit item. Afterwards the window, its picks and the button are
    // unchanged and no quit was asked for.
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_A})
        QTest::keyClick(w.PopupSnooze, key, Qt::ControlModifier);
    ASSERT_EQ(WindowAlarmClock::ifOpen(), &w);
    EXPECT_EQ(w.PopupHour->currentIndex(), 7);
    EXPECT_EQ(w.PopupSnooze->currentIndex(), 0);
    EXPECT_EQ(w.PushSaveStart->text(), QStringLiteral("Start"));
    EXPECT_EQ(app->pHour, 7);
    EXPECT_EQ(process.quitRequests, 0);
}

} // namespace
