// The settings window: where it opens, what it shows, its rules for keys,
// mouse and pop-ups, and what Save & Start does.
#include "support/AppFixture.h"
#include "support/Drawing.h"

#include "alarm/Timer1.h"
#include "statusmenu/MenuRow.h"
#include "windows/WindowAlarmClock.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

const QString saveAndStart = QStringLiteral("Save && Start");

class SettingsWindow : public AppFixture {
protected:
    // Picks "Change alarm time..." in the status menu.
    WindowAlarmClock& open() {
        // Triggering the status-menu action is how the app creates and shows the window, and
        // ifOpen then finds it; throwing when nothing opened stops the test before later lines
        // reach a null window.
        app->SMchange->trigger();
        WindowAlarmClock* window = WindowAlarmClock::ifOpen();
        if (window == nullptr)
            throw std::runtime_error("the settings window did not open");
        return *window;
    }

    static bool isOpen() { return WindowAlarmClock::ifOpen() != nullptr; }

    static void pick(QComboBox* popup, const QString& row) {
        // findText returns -1 when no row has exactly that text, so the assertion names the
        // missing row instead of selecting index -1, which would leave the pop-up with no current
        // row.
        const int index = popup->findText(row);
        ASSERT_GE(index, 0) << row.toStdString();
        popup->setCurrentIndex(index);
    }

    static QStringList rows(const QComboBox* popup) {
        // Gathers the row texts in display order so a whole pop-up can be compared with one
        // EXPECT_EQ against an expected list.
        QStringList texts;
        for (int i = 0; i < popup->count(); ++i)
            texts << popup->itemText(i);
        return texts;
    }

    // A press at a point of the content area, delivered to whatever lies
    // there, as the desktop delivers it.
    static void pressAt(WindowAlarmClock& window, QPoint at) {
        // childAt gives the deepest visible child under the point, so a press on a label inside
        // the group reaches that label itself; a point over no child goes to the content area, the
        // bare background.
        QWidget* target = window.content->childAt(at);
        if (target == nullptr)
            target = window.content;
        // The point is translated into the target's own coordinates, because QTest places a click
        // relative to the widget that receives it.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.content, at));
    }

    // Where the content area lies on the screen: the place the window keeps.
    static QPoint contentPlace(const WindowAlarmClock& window) {
        // geometry() leaves out the frame and content->pos() is the content area's offset below
        // the menu bar, so their sum is the content's top-left on the screen, the same pair the
        // app keeps in wat and wal.
        return window.geometry().topLeft() + window.content->pos();
    }
    // Moves the window as the user does, so that its content area lies at `place`.
    static void moveContentTo(WindowAlarmClock& window, QPoint place) {
        // Inverse of contentPlace: subtracting the content offset gives the window top-left that
        // puts the content at `place`, with the size kept unchanged.
        window.setGeometry(QRect(place - window.content->pos(), window.size()));
    }

    // A proper close needs all three together: no window found, the app's open flag cleared, and
    // the status-menu entry enabled again.
    void expectClosedProperly() const {
        EXPECT_FALSE(isOpen());
        EXPECT_FALSE(app->wAlarmClock);
        EXPECT_TRUE(app->SMchange->isEnabled());
    }
};

TEST_F(SettingsWindow, OpensAtItsStoredPlaceOrCentredBelowTheTopBar) {
    start();
    struct Case {
        const char* what;
        QSize screen;
        qint64 wat, wal;
        int top, left;
    };
    // Centring on 1440 x 900 gives left (1440-380)/2 = 530 and top (900-300)/2 = 300; the odd
    // sizes 901 and 1441 give 300.5 and 530.5, which land on 300 and 530, so halves are dropped. A
    // stored top of 20 is raised to 45 and a left of -50 to 0; a stored left of 2000 is pulled to
    // 1440-380 = 1060. Any stored top of 0 or below is centred whatever the left.
    const Case cases[] = {
        {"first opening", {1440, 900}, 0, 0, 300, 530},
        {"odd height: 300.5", {1440, 901}, 0, 0, 300, 530},
        {"odd width: 530.5", {1441, 900}, 0, 0, 300, 530},
        {"stored above the top bar and left of the screen", {1440, 900}, 20, -50, 45, 0},
        {"stored top 0: centred whatever the left", {1440, 900}, 0, 700, 300, 530},
        {"stored top below 0: centred", {1440, 900}, -20, 700, 300, 530},
        {"stored beyond the right edge: pulled back onto the screen", {1440, 900}, 100, 2000, 100, 1060},
        {"screen smaller than the window", {300, 200}, 0, 0, 45, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.screen = c.screen;
        app->wat = c.wat;
        app->wal = c.wal;
        // The stored height and width are zeroed in each case, so the expected 300 and 380 show
        // that opening writes them itself.
        app->wah = app->waw = 0;
        WindowAlarmClock& window = open();
        EXPECT_EQ(contentPlace(window), QPoint(c.left, c.top));
        // The place the window opens at is written back to wat and wal, so what the user sees and
        // what gets stored agree.
        EXPECT_EQ(app->wat, c.top);
        EXPECT_EQ(app->wal, c.left);
        EXPECT_EQ(app->wah, 300);
        EXPECT_EQ(app->waw, 380);
        EXPECT_TRUE(app->wAlarmClock);
        // Closing lets the next case open a fresh window at its own stored place.
        window.close();
    }
}

// A 1440 x 900 main screen and the screens beside it: the window (380 x 300)
// opens wholly on the screen that holds its stored place, or on the main
// screen when none does, and never out of reach.
TEST_F(SettingsWindow, OpensWhollyOnTheScreenThatHoldsItsStoredPlace) {
    start();
    const QRect right(1440, 0, 1920, 1080);
    const QRect left(-1920, 0, 1920, 1080);
    const QRect above(0, -1080, 1920, 1080);
    const QRect below(0, 900, 1440, 900);
    struct Case {
        const char* what;
        QList<QRect> others;
        qint64 wat, wal;
        int top, left;
    };
    // Worked edges: the right monitor spans x 1440 to 3359, so left 3200 becomes 1440+1920-380 =
    // 2980, and its 1080 height makes top 1000 become 1080-300 = 780. The screen below spans y 900
    // to 1799, so top 1700 becomes 1800-300 = 1500. On the screen above, top -1070 becomes
    // -1080+45 = -1035. A window at left -200 straddles into the main screen and is pushed wholly
    // onto the left one, 0-380 = -380.
    const Case cases[] = {
        {"stored on a 4K monitor (WA01003000): off every screen, pulled onto the main one", {}, 100, 3000, 100, 1060},
        {"off every screen below and to the right", {}, 2000, 3000, 600, 1060},
        {"partly off the main screen's right and bottom edges", {}, 700, 1200, 600, 1060},
        {"a screen on the left since unplugged", {}, 300, -1500, 300, 0},
        {"negative top on no screen: centred", {}, -500, 100, 300, 530},
        {"second monitor on the right", {right}, 200, 2000, 200, 2000},
        {"on the right, partly off its right edge", {right}, 200, 3200, 200, 2980},
        {"on the right, partly off its bottom edge", {right}, 1000, 2000, 780, 2000},
        {"on the right, but below its bottom: the main screen", {right}, 1200, 2000, 600, 1060},
        {"second monitor on the left, negative left", {left}, 300, -1500, 300, -1500},
        {"on the left, reaching into the main screen", {left}, 300, -200, 300, -380},
        {"second monitor above, negative top", {above}, -500, 100, -500, 100},
        {"above, partly off its bottom edge", {above}, -100, 100, -300, 100},
        {"above, close to its top edge: below its top bar", {above}, -1070, 100, -1035, 100},
        {"second monitor below", {below}, 1500, 200, 1500, 200},
        {"below, partly off its bottom edge", {below}, 1700, 200, 1500, 200},
        {"on the main screen with others around: kept", {left, right, above}, 120, 640, 120, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.screen = QSize(1440, 900);
        // otherScreens adds monitors beside the main screen; an empty list leaves the main screen
        // alone.
        desktop.otherScreens = c.others;
        app->wat = c.wat;
        app->wal = c.wal;
        app->wah = app->waw = 0;
        WindowAlarmClock& window = open();
        EXPECT_EQ(contentPlace(window), QPoint(c.left, c.top));
        EXPECT_EQ(app->wat, c.top);
        EXPECT_EQ(app->wal, c.left);
        // While the window is open the status menu's change entry is disabled, so that entry can't
        // be used again until the close.
        EXPECT_FALSE(app->SMchange->isEnabled());
        EXPECT_TRUE(app->wAlarmClock);
        window.close();
    }
}

TEST_F(SettingsWindow, RecordsWhereTheUserMovesItAndReopensThere) {
    start();
    WindowAlarmClock& window = open();
    // Moving the window is enough to update wat, wal and the stored size; no button is pressed.
    moveContentTo(window, QPoint(640, 120));
    EXPECT_EQ(app->wat, 120);
    EXPECT_EQ(app->wal, 640);
    EXPECT_EQ(app->wah, 300);
    EXPECT_EQ(app->waw, 380);

    // Only while the window counts as open and placed.
    app->wAlarmClock = false;
    moveContentTo(window, QPoint(10, 400));
    EXPECT_EQ(app->wat, 120);
    // The flag is set back so the rest of the test runs on a window counted as open.
    app->wAlarmClock = true;

    window.close();
    // Reopening puts the content where the user left it, since 640, 120 with 380 x 300 lies wholly
    // on the 1440 x 900 screen.
    EXPECT_EQ(contentPlace(open()), QPoint(640, 120));
}

TEST_F(SettingsWindow, ReopensWhollyOnTheScreenWithItsMenuBar) {
    start();
    desktop.screen = QSize(1440, 900);
    WindowAlarmClock& window = open();
    // The menu bar sits inside the window, above the content area.
    ASSERT_GT(window.content->y(), 0);
    // The window's height is exactly the menu-bar offset plus the 300-pixel content, so nothing
    // else sits above or below.
    ASSERT_EQ(window.height(), window.content->y() + 300);
    // Content top 700 plus 300 reaches 1000, past the 900-pixel screen, so part of the window
    // hangs off the bottom.
    moveContentTo(window, QPoint(530, 700)); // the copyright line below the screen's edge
    EXPECT_EQ(app->wat, 700);
    window.close();
    quit();
    // The written line already carries the pulled-back top 600, which is 900 - 300, with left 530:
    // the same numbers the reopened window is checked against below.
    EXPECT_TRUE(prefsLines().contains(QStringLiteral("Windows: WA06000530")));

    // The app is replaced and started again, so the place checked below comes from what quit wrote
    // rather than from the running instance.
    replaceApp(bundle());
    start();
    WindowAlarmClock& reopened = open();
    EXPECT_EQ(contentPlace(reopened), QPoint(530, 600));
    // The whole window, menu bar included, must fit on the screen, not only the content area.
    EXPECT_TRUE(QRect(QPoint(0, 0), desktop.screen).contains(reopened.geometry()))
        << reopened.geometry().top() << " to " << reopened.geometry().bottom();
}

TEST_F(SettingsWindow, FixedSizeWindowWithEachControlAtItsPlaceStackedAndTabbedInOrder) {
    start();
    WindowAlarmClock& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Alarmclock ©"));

    struct Control {
        const char* name;
        QWidget* widget;
        QRect at;
    };
    // In creation order, which is the stacking order.
    const Control controls[] = {
        {"LabelCopyright", w.LabelCopyright, {20, 275, 340, 20}},
        {"LabelHeader", w.LabelHeader, {20, 17, 340, 20}},
        {"Line1", w.Line1, {20, 275, 341, 1}},
        {"GroupBox1", w.GroupBox1, {20, 55, 340, 145}},
        {"LabelAlMin", w.LabelAlMin, {290, 75, 60, 20}},
        {"Label4", w.Label4, {200, 75, 30, 20}},
        {"PopupMinute", w.PopupMinute, {235, 76, 50, 20}},
        {"PopupHour", w.PopupHour, {145, 76, 50, 20}},
        {"Label1", w.Label1, {40, 75, 100, 20}},
        {"PopupSound", w.PopupSound, {145, 116, 195, 20}},
        {"Label2", w.Label2, {40, 115, 100, 20}},
        {"Label5", w.Label5, {40, 155, 100, 20}},
        {"LabelSnMin", w.LabelSnMin, {200, 155, 60, 20}},
        {"PopupSnooze", w.PopupSnooze, {145, 156, 50, 20}},
        {"LabelVersion", w.LabelVersion, {20, 255, 340, 19}},
        {"PushSaveStart", w.PushSaveStart, {260, 220, 100, 20}},
        {"PushCancel", w.PushCancel, {20, 220, 100, 20}},
    };
    // Each rect is measured in content coordinates through mapTo, so the controls inside GroupBox1
    // are checked at their place in the window rather than relative to the group.
    QList<QWidget*> expectedOrder;
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QRect(c.widget->mapTo(w.content, QPoint(0, 0)), c.widget->size()), c.at);
        expectedOrder << c.widget;
    }
    // Stacking: later siblings lie above earlier ones; the group's children above the group.
    QList<QWidget*> stacking;
    // children() lists widgets in creation order, which is also the order siblings are stacked in;
    // the group's direct children are spliced in right after the group because they are drawn
    // above it.
    for (QObject* child : w.content->children()) {
        stacking << static_cast<QWidget*>(child);
        if (child == w.GroupBox1)
            for (QWidget* inGroup : w.GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                stacking << inGroup;
    }
    EXPECT_EQ(stacking, expectedOrder);

    // The content area is fixed at 380 x 300 below the menu bar; nothing can resize the window.
    EXPECT_EQ(w.content->size(), QSize(380, 300));
    // The window's height adds the layout's menu bar to the fixed 300, and equal minimum and
    // maximum sizes leave nothing to resize.
    EXPECT_EQ(w.size(), QSize(380, 300 + w.layout()->menuBar()->height()));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // Only the snooze pop-up and Cancel take Tab focus.
    QList<QWidget*> tabStops;
    // Walking the controls in creation order makes tabStops comparable with the expected two-item
    // list in that same order.
    for (QWidget* widget : expectedOrder)
        if (widget->focusPolicy() & Qt::TabFocus)
            tabStops << widget;
    EXPECT_EQ(w.layout()->menuBar()->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(tabStops, (QList<QWidget*>{w.PopupSnooze, w.PushCancel}));
    // Save & Start is the default button and Cancel is not; KeysCloseItOrPressItsButtons shows
    // Return applying the picks even while Cancel has focus.
    EXPECT_TRUE(w.PushSaveStart->isDefault());
    EXPECT_FALSE(w.PushCancel->isDefault());

    EXPECT_TRUE(w.LabelHeader->font().bold());
    EXPECT_TRUE(w.LabelCopyright->font().italic());
    EXPECT_EQ(w.LabelVersion->palette().color(QPalette::WindowText), QColor(0, 150, 255));
    EXPECT_EQ(w.Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    // No label selects text or follows links.
    for (QLabel* label : w.findChildren<QLabel*>())
        EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction) << label->text().toStdString();

    // The grey line runs from x 20 to 360 inclusive.
    const QImage drawn = w.content->grab().toImage();
    // Line1 is 341 pixels wide from x 20, so its last grey pixel is 20 + 341 - 1 = 360, and x 361
    // checks that the line stops there.
    EXPECT_EQ(drawn.pixelColor(20, 275), QColor(146, 146, 146));
    EXPECT_EQ(drawn.pixelColor(360, 275), QColor(146, 146, 146));
    EXPECT_NE(drawn.pixelColor(361, 275), QColor(146, 146, 146));
}

TEST_F(SettingsWindow, EveryLabelTextFitsItsWidth) {
    start();
    app->pMinute = 1; // "minute." first, then the longer "minutes."
    WindowAlarmClock& w = open();
    // Each label is measured against its contents rect, so frames and margins count against its
    // room; the two unit labels are measured with both words they can show, whatever they show
    // now.
    for (QLabel* label : w.findChildren<QLabel*>()) {
        QStringList texts{label->text()};
        if (label == w.LabelAlMin || label == w.LabelSnMin)
            texts = {QStringLiteral("minute."), QStringLiteral("minutes.")};
        for (const QString& text : texts)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width())
                << text.toStdString();
    }
}

TEST_F(SettingsWindow, BothUnitLabelsShowTheirWordAlike) {
    start();
    // Length 2 and then 1 makes both unit labels show the plural and then the singular; each pass
    // opens a fresh window so the fill sets the words.
    for (qint64 length : {2, 1}) {
        SCOPED_TRACE(length);
        app->pMinute = length;
        app->pSnooze = length;
        WindowAlarmClock& w = open();
        ASSERT_EQ(w.LabelAlMin->text(), w.LabelSnMin->text());
        EXPECT_EQ(w.LabelAlMin->font(), w.LabelSnMin->font());
        EXPECT_EQ(w.LabelAlMin->font(), w.Label5->font()); // as large as the rest of the sentence
        // Both labels must be drawn uncut in each form of the word.
        EXPECT_TRUE(drawnWhole(w.LabelAlMin));
        EXPECT_TRUE(drawnWhole(w.LabelSnMin));
        // The minute's unit label underlines its access letter, a pixel wider; the words are as wide.
        EXPECT_NEAR(drawnText(w.LabelAlMin).ink.width(), drawnText(w.LabelSnMin).ink.width(), 2);
        w.close();
    }
}

TEST_F(SettingsWindow, ShowsTheStoredSettingsInItsPopupsAndLabels) {
    start();
    struct Case {
        const char* what;
        qint64 hour, minute;
        const char* sound;
        qint64 snooze;
        int hourRow, minuteRow, soundRow, snoozeRow;
        const char* minuteUnit;
        const char* snoozeUnit;
    };
    // Sound names match regardless of case: "SUBMARINE" selects row 6 and "watch" row 7. An empty
    // or unknown name lands on row 3, the row "easy does it" matches. Numbers outside the rows go
    // to the nearest one: hour 30 to 23, minute 75 to 59, snooze 99 to 15, negatives to 0. A unit
    // label reads "minute." only for 1.
    const Case cases[] = {
        {"plain", 7, 5, "Submarine", 0, 7, 5, 6, 0, "minutes.", "minutes."},
        {"last rows, sound in capitals", 23, 59, "SUBMARINE", 1, 23, 59, 6, 1, "minutes.", "minute."},
        {"first rows, no sound", 0, 1, "", 15, 0, 1, 3, 15, "minute.", "minutes."},
        {"unknown sound", 12, 0, "Bell", 2, 12, 0, 3, 2, "minutes.", "minutes."},
        {"beyond the rows: nearest", 30, -4, "easy does it", 99, 23, 0, 3, 15, "minutes.", "minutes."},
        {"below the rows: nearest", -1, 75, "watch", -3, 0, 59, 7, 0, "minutes.", "minutes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->pHour = c.hour;
        app->pMinute = c.minute;
        app->pSound = QString::fromUtf8(c.sound);
        app->pSnooze = c.snooze;
        WindowAlarmClock& w = open();
        EXPECT_EQ(w.PopupHour->currentIndex(), c.hourRow);
        EXPECT_EQ(w.PopupMinute->currentIndex(), c.minuteRow);
        EXPECT_EQ(w.PopupSound->currentIndex(), c.soundRow);
        EXPECT_EQ(w.PopupSnooze->currentIndex(), c.snoozeRow);
        EXPECT_EQ(w.LabelAlMin->text(), QString::fromUtf8(c.minuteUnit));
        EXPECT_EQ(w.LabelSnMin->text(), QString::fromUtf8(c.snoozeUnit));
        // Showing another row changes nothing stored.
        EXPECT_EQ(app->pSound, QString::fromUtf8(c.sound));
        EXPECT_EQ(app->pHour, c.hour);
        EXPECT_EQ(app->pSnooze, c.snooze);
        w.close();
    }

    WindowAlarmClock& w = open();
    QStringList hours, minutes, lengths;
    // One loop builds all three expected lists: hours 00 to 23 and minutes 00 to 59 zero-padded to
    // two digits, snooze lengths 0 to 15 without padding.
    for (int n = 0; n < 60; ++n) {
        const QString two = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (n < 24)
            hours << two;
        minutes << two;
        if (n < 16)
            lengths << QString::number(n);
    }
    EXPECT_EQ(rows(w.PopupHour), hours);
    EXPECT_EQ(rows(w.PopupMinute), minutes);
    EXPECT_EQ(rows(w.PopupSound),
              (QStringList{"Alarm", "Alien", "Beep", "Easy Does It", "Rooster", "Siren", "Submarine", "Watch"}));
    EXPECT_EQ(rows(w.PopupSnooze), lengths);
    EXPECT_EQ(w.LabelVersion->text(), QStringLiteral("Version 2022/3"));
    EXPECT_EQ(w.LabelCopyright->text(), QStringLiteral("© 2022 The Tockwell developers. All rights reserved."));
}

TEST_F(SettingsWindow, CaptionSaysWhetherTheLastChangedPopupDiffersFromItsStoredValue) {
    start();
    app->pHour = 7;
    app->pMinute = 30;
    app->pSound = QStringLiteral("rooster");
    app->pSnooze = 5;
    // Every stored value has a matching row (07, 30, Rooster, 5), so the filled window starts
    // equal to storage.
    WindowAlarmClock& w = open();
    // The fill's own selections run the rules too, so an untouched window offers "Start".
    EXPECT_EQ(w.PushSaveStart->text(), QStringLiteral("Start"));

    struct Step {
        QComboBox* popup;
        const char* row;
        QString caption;
        const char* minuteUnit;
        const char* snoozeUnit;
    };
    // The caption follows only the pop-up picked last, not the whole window. Minute 01 gives the
    // singular while 00 and 02 give the plural. The last step brings the hour back to 07, so every
    // pop-up again equals storage.
    const Step steps[] = {
        {w.PopupHour, "08", saveAndStart, "minutes.", "minutes."},
        {w.PopupMinute, "31", saveAndStart, "minutes.", "minutes."},
        {w.PopupMinute, "30", "Start", "minutes.", "minutes."}, // though the hour still differs
        {w.PopupMinute, "01", saveAndStart, "minute.", "minutes."},
        {w.PopupMinute, "02", saveAndStart, "minutes.", "minutes."},
        {w.PopupMinute, "00", saveAndStart, "minutes.", "minutes."},
        {w.PopupSound, "Siren", saveAndStart, "minutes.", "minutes."},
        {w.PopupSound, "Rooster", "Start", "minutes.", "minutes."}, // stored in lower case
        {w.PopupSnooze, "1", saveAndStart, "minutes.", "minute."},
        {w.PopupSnooze, "0", saveAndStart, "minutes.", "minutes."},
        {w.PopupSnooze, "5", "Start", "minutes.", "minutes."},
        {w.PopupHour, "07", "Start", "minutes.", "minutes."},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        pick(s.popup, QString::fromUtf8(s.row));
        EXPECT_EQ(w.PushSaveStart->text(), s.caption);
        EXPECT_EQ(w.LabelAlMin->text(), QString::fromUtf8(s.minuteUnit));
        EXPECT_EQ(w.LabelSnMin->text(), QString::fromUtf8(s.snoozeUnit));
    }

    // The user's own way: the arrow key on the focused pop-up.
    QTest::keyClick(w.PopupSnooze, Qt::Key_Down);
    EXPECT_EQ(w.PopupSnooze->currentText(), QStringLiteral("6"));
    EXPECT_EQ(w.PushSaveStart->text(), saveAndStart);
    // Picking a row only changes the caption and unit labels; pSnooze keeps 5 until Save & Start
    // is pressed.
    EXPECT_EQ(app->pSnooze, 5);
}

TEST_F(SettingsWindow, KeysCloseItOrPressItsButtons) {
    start();
    enum Target { FocusedPopup, FocusedCancel, NoControl };
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Target target;
        bool closes;
        bool applies;
    };
    // Left arrow, Control-. and Escape close without applying, whichever widget has focus; Return
    // and keypad Enter close and apply, even with Cancel focused. A bare ".", the right arrow and
    // Control alone leave the window open.
    const Case cases[] = {
        {"left arrow", Qt::Key_Left, {}, FocusedPopup, true, false},
        {"left arrow, no control focused", Qt::Key_Left, {}, NoControl, true, false},
        {"Control-.", Qt::Key_Period, Qt::ControlModifier, FocusedPopup, true, false},
        {"Control-. on Cancel", Qt::Key_Period, Qt::ControlModifier, FocusedCancel, true, false},
        {". alone", Qt::Key_Period, {}, FocusedPopup, false, false},
        {"right arrow", Qt::Key_Right, {}, FocusedPopup, false, false},
        {"Control alone", Qt::Key_Control, Qt::ControlModifier, FocusedPopup, false, false},
        {"Escape", Qt::Key_Escape, {}, FocusedPopup, true, false},
        {"Escape, no control focused", Qt::Key_Escape, {}, NoControl, true, false},
        {"Return", Qt::Key_Return, {}, FocusedPopup, true, true},
        {"Return on Cancel", Qt::Key_Return, {}, FocusedCancel, true, true},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, NoControl, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->pHour = 7;
        WindowAlarmClock& w = open();
        // The hour is picked as 08 against a stored 7, so pHour shows whether the key applied the
        // picks: 8 when it did, 7 when not.
        pick(w.PopupHour, QStringLiteral("08"));
        // NoControl sends the key to the window itself, standing for a window with no focused
        // control.
        QWidget* target = c.target == FocusedPopup    ? static_cast<QWidget*>(w.PopupSnooze)
                          : c.target == FocusedCancel ? static_cast<QWidget*>(w.PushCancel)
                                                      : static_cast<QWidget*>(&w);
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(isOpen(), !c.closes);
        EXPECT_EQ(app->pHour, c.applies ? 8 : 7);
        if (c.closes)
            expectClosedProperly();
        else
            w.close();
    }
}

TEST_F(SettingsWindow, APressOnTheBareBackgroundClosesItWithoutApplying) {
    start();
    struct Case {
        const char* what;
        QPoint at;
        bool closes;
    };
    // Only presses on the content area's bare background close the window: corners and gaps
    // between controls. A label, the group's empty inside or the version line receive the press
    // themselves through pressAt, so the window stays.
    const Case cases[] = {
        {"top-left corner", {5, 5}, true},
        {"right of the buttons", {370, 230}, true},
        {"left of the copyright", {10, 290}, true},
        {"between header and group", {190, 45}, true},
        {"header", {190, 25}, false},
        {"label in the group", {60, 85}, false},
        {"empty part of the group", {300, 185}, false},
        {"version", {190, 262}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->pHour = 7;
        WindowAlarmClock& w = open();
        pick(w.PopupHour, QStringLiteral("08"));
        pressAt(w, c.at);
        EXPECT_EQ(isOpen(), !c.closes);
        // pHour stays 7 in every case: a background press never applies the 08 pick.
        EXPECT_EQ(app->pHour, 7);
        if (c.closes)
            expectClosedProperly();
        else
            w.close();
    }
}

TEST_F(SettingsWindow, SaveAndStartStoresThePicksArmsTheAlarmAndWritesThePreferences) {
    start();
    app->pSecond = 12; // as a snooze leaves it
    WindowAlarmClock& w = open();
    pick(w.PopupHour, QStringLiteral("07"));
    pick(w.PopupMinute, QStringLiteral("30"));
    pick(w.PopupSound, QStringLiteral("Rooster"));
    pick(w.PopupSnooze, QStringLiteral("5"));
    // A real mouse click on Save & Start applies all four picks at once.
    QTest::mouseClick(w.PushSaveStart, Qt::LeftButton);

    EXPECT_EQ(app->pHour, 7);
    EXPECT_EQ(app->pMinute, 30);
    // Saving also resets the stored seconds to 0, so the alarm is set for 07:30:00 and not
    // 07:30:12.
    EXPECT_EQ(app->pSecond, 0);
    EXPECT_EQ(app->pSound, QStringLiteral("Rooster"));
    EXPECT_EQ(app->pSnooze, 5);
    EXPECT_EQ(entryTitle(1), QStringLiteral("Set at time 07:30:00"));
    EXPECT_EQ(entryTitle(2), QStringLiteral("• Stop alarm clock"));
    // Once armed, the status item shows the image held in app->wg, and the first two menu entries
    // read the set time and the stop entry.
    EXPECT_EQ(statusItem().image(), app->wg);
    ASSERT_TRUE(app->timeralarm);
    EXPECT_TRUE(app->timeralarm->enabled());
    // The alarm is armed as a repeating timer with a 1000 ms period.
    EXPECT_EQ(app->timeralarm->period(), 1000);
    EXPECT_TRUE(app->timeralarm->repeating());
    const QStringList lines = prefsLines();
    // The preferences are written at save, not only at quit; the window line holds the first
    // opening's centred place, top 300 and left 530.
    for (const char* line : {"Windows: WA03000530", "Time: 07:30", "Sound: Rooster", "Snooze: 5"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    expectClosedProperly();
}

TEST_F(SettingsWindow, SavingReplacesAnArmedAlarmSoOnlyTheNewTimeRings) {
    start(); // 07:09
    app->pHour = 7;
    app->pMinute = 10;
    app->SMactive->trigger(); // armed for 07:10
    ASSERT_TRUE(app->timeralarm && app->timeralarm->enabled());

    WindowAlarmClock& w = open();
    pick(w.PopupMinute, QStringLiteral("30"));
    w.PushSaveStart->click();
    EXPECT_EQ(time.timerCount(), 1); // the old alarm timer is gone

    // Advancing past 07:10, the time armed before, starts no sound; advancing past 07:30 starts
    // exactly one.
    time.advanceTo(QDateTime(startTime().date(), QTime(7, 11, 0)));
    EXPECT_TRUE(audio.started.isEmpty());
    time.advanceTo(QDateTime(startTime().date(), QTime(7, 30, 1)));
    EXPECT_EQ(audio.started.size(), 1);
    EXPECT_EQ(entryTitle(1), QStringLiteral("Elapsed at 07:30:00"));
}

TEST_F(SettingsWindow, TheStatusMenuOpensOneWindowAndItsEntryWaitsForTheClose) {
    start();
    // Calling the menu handler with 0 opens the settings window, visible and activated on the
    // desktop, just as the change entry does.
    app->App4MenuHandle(0);
    QPointer<WindowAlarmClock> first = WindowAlarmClock::ifOpen();
    ASSERT_TRUE(first);
    EXPECT_EQ(desktop.activated, first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(app->SMchange->isEnabled());
    EXPECT_TRUE(app->wAlarmClock);

    // A second call while the window is open keeps the same window; counting every top-level
    // WindowAlarmClock confirms there is only one.
    app->App4MenuHandle(0);
    EXPECT_EQ(WindowAlarmClock::ifOpen(), first.data());
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += qobject_cast<WindowAlarmClock*>(top) != nullptr ? 1 : 0;
    EXPECT_EQ(windows, 1);

    // The title bar's close button; afterwards the window is destroyed.
    first->close();
    expectClosedProperly();
    // The QPointer goes null once deferred deletions run, so closing destroys the window rather
    // than only hiding it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(SettingsWindow, ReopeningAfterACancelShowsTheStoredSettingsAgain) {
    start();
    app->pHour = 7;
    app->pSound = QStringLiteral("Alien");
    WindowAlarmClock& w = open();
    pick(w.PopupHour, QStringLiteral("09"));
    pick(w.PopupSound, QStringLiteral("Watch"));
    // Cancel closes without storing either pick; reopening fills from storage again, so the
    // pop-ups show 07 and Alien and the caption is back to "Start".
    QTest::mouseClick(w.PushCancel, Qt::LeftButton);
    expectClosedProperly();
    EXPECT_EQ(app->pHour, 7);
    EXPECT_EQ(app->pSound, QStringLiteral("Alien"));

    WindowAlarmClock& again = open();
    EXPECT_EQ(again.PopupHour->currentText(), QStringLiteral("07"));
    EXPECT_EQ(again.PopupSound->currentText(), QStringLiteral("Alien"));
    EXPECT_EQ(again.PushSaveStart->text(), QStringLiteral("Start"));
}

} // namespace
