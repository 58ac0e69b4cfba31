// What a screen reader, a keyboard-only user and a user with a large desktop
// font get from the windows and the tray item.
#include "support/AlarmFixture.h"

#include "windows/FitFont.h"
#include "windows/FocusFrame.h"
#include "windows/LineBreakLabel.h"
#include "windows/WindowAbout.h"
#include "windows/WindowAlarmClock.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

QAccessibleInterface* accessibleOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

class Accessibility : public AlarmFixture {
protected:
    // Triggering the status-menu entry opens the window through the application. The throw fails
    // the test here instead of letting it go on with a null window.
    WindowAlarmClock& openSettings() {
        app->SMchange->trigger();
        WindowAlarmClock* window = WindowAlarmClock::ifOpen();
        if (window == nullptr)
            throw std::runtime_error("the settings window did not open");
        return *window;
    }
    WindowAbout& openAbout() {
        app->SMheader->trigger();
        WindowAbout* window = WindowAbout::ifOpen();
        if (window == nullptr)
            throw std::runtime_error("the About window did not open");
        return *window;
    }
};

// A keyboard user sees where the focus is from the first moment: the button
// or pop-up that has it wears a thick frame in the highlight colour, the
// others none.
TEST(FocusFrames, TheFocusedButtonOrPopupAloneWearsAFrameInTheHighlightColour) {
    QWidget window;
    QPalette palette = window.palette();
    // Set as the palette's highlight before showFocusFrames and show, so a frame drawn in this
    // colour can be recognised pixel by pixel.
    const QColor highlight(255, 0, 255);
    palette.setColor(QPalette::Highlight, highlight);
    window.setPalette(palette);
    auto* button = new QPushButton(QStringLiteral("Stop"), &window);
    button->setGeometry(10, 10, 100, 30);
    auto* popup = new QComboBox(&window);
    popup->addItem(QStringLiteral("05"));
    popup->setGeometry(10, 50, 100, 30);
    showFocusFrames(&window);
    window.show();
    // hasFocus only reports true inside the active window, so the window is activated before any
    // control is given the focus.
    QApplication::setActiveWindow(&window);
    const auto framed = [&highlight](QWidget* control) {
        // Where the frame's left side runs, halfway down.
        const QImage drawn = control->grab().toImage();
        // Pixel x = 1 at half the height lies inside a thick frame on its left side, away from any
        // corners.
        return drawn.pixelColor(1, drawn.height() / 2) == highlight;
    };
    // Each control takes the focus in turn, and the other must then wear no frame, so the frame
    // follows the focus instead of staying where it was.
    for (QWidget* focused : {static_cast<QWidget*>(button), static_cast<QWidget*>(popup)}) {
        SCOPED_TRACE(focused->metaObject()->className());
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus());
        EXPECT_TRUE(framed(focused));
        EXPECT_FALSE(framed(focused == button ? static_cast<QWidget*>(popup) : button));
    }
}

TEST_F(Accessibility, ToolTipSaysTheAlarmsStateBelowItsTitle) {
    // The clock starts at 07:29:55, with the alarm at 07:30 and a five-minute snooze.
    startWith(QTime(7, 29, 55), QTime(7, 30), 5);
    const auto expectState = [this](const char* state) {
        EXPECT_EQ(statusItem().toolTip, QStringLiteral("Alarm clock"));
        EXPECT_EQ(statusItem().toolTipDescription, QString::fromUtf8(state));
    };
    expectState("Off");
    pickEntry2();
    expectState("Set for 07:30");
    runUntil(QTime(7, 30, 1));
    expectState("Ringing since 07:30");
    pressSnooze(); // at 07:30:01: five minutes on, to the second
    // The snooze counts from the press, not from the alarm: 07:30:01 plus five minutes is
    // 07:35:01, and this time keeps its seconds in the tooltip.
    expectState("Set for 07:35:01");
    runUntil(QTime(7, 35, 2));
    expectState("Ringing since 07:35:01");
    pressStop();
    expectState("Off");
    // Switching on after a stop arms the same time again, and the second pick switches it off, so
    // the state returns to Off.
    pickEntry2();
    pickEntry2(); // on and off again from the menu
    expectState("Off");
}

TEST_F(Accessibility, RingingDialogIsAnAlertThatSaysItsMessage) {
    startWith(QTime(7, 29, 55), QTime(7, 30), 5);
    pickEntry2();
    runUntil(QTime(7, 30, 1));
    ASSERT_NE(dialog(), nullptr);
    QAccessibleInterface* iface = accessibleOf(dialog());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    // The window title is the accessible name and the message is the description. The label holds
    // its breaks as \r with a leading \r, which the description gives as \n with no leading break.
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("(Timer elapsed)"));
    EXPECT_EQ(iface->text(QAccessible::Description),
              QStringLiteral("Your alarm clock time\nhas been reached...!\n\nAlternatively, you can snooze the alarm "
                             "for 5 minutes..."));
}

TEST_F(Accessibility, SettingsWindowIsAFrameWhosePopupsSayWhatTheySetAndWhichLabelsTheyHave) {
    start();
    WindowAlarmClock& w = openSettings();
    EXPECT_EQ(accessibleOf(&w)->role(), QAccessible::Window);
    EXPECT_EQ(accessibleOf(&w)->text(QAccessible::Name), QStringLiteral("Alarmclock ©"));
    // Each pop-up with its accessible name, the labels that must name it as their buddy, and the
    // Alt letter of its first label.
    const struct {
        QComboBox* popup;
        const char* name;
        std::vector<QLabel*> labels;
        Qt::Key letter;
    } popups[] = {{w.PopupHour, "Alarm hour", {w.Label1, w.Label4}, Qt::Key_T},
                  {w.PopupMinute, "Alarm minute", {w.LabelAlMin}, Qt::Key_M},
                  {w.PopupSound, "Alarm sound", {w.Label2}, Qt::Key_S},
                  {w.PopupSnooze, "Snooze length in minutes", {w.Label5, w.LabelSnMin}, Qt::Key_N}};
    for (const auto& p : popups) {
        SCOPED_TRACE(p.name);
        QAccessibleInterface* iface = accessibleOf(p.popup);
        EXPECT_EQ(iface->role(), QAccessible::ComboBox);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(p.name));
        EXPECT_EQ(iface->text(QAccessible::Value), p.popup->currentText());
        // Each label must also appear among the interface's Label relations, matched by the
        // label's own object.
        const auto relations = iface->relations(QAccessible::Label);
        for (QLabel* label : p.labels) {
            EXPECT_EQ(label->buddy(), p.popup);
            EXPECT_TRUE(std::any_of(relations.begin(), relations.end(),
                                    [label](const auto& r) { return r.first->object() == label; }));
        }
        // The first label's access letter, underlined, gives the pop-up the focus.
        EXPECT_EQ(QKeySequence::mnemonic(p.labels.front()->QLabel::text()), QKeySequence(Qt::ALT | p.letter));
        // The rows are its children, the one shown selected (its change is
        // announced by the bridge, which Qt does not run without a display).
        const int row = (p.popup->currentIndex() + 1) % p.popup->count();
        // Moving to the next row, and wrapping to 0 after the last one (for example index 23 of 24
        // becomes 0), makes the selection differ from the one that was filled.
        p.popup->setCurrentIndex(row);
        // There is one accessible child per row, and only the row just set is reported selected.
        ASSERT_EQ(iface->childCount(), p.popup->count());
        for (int i = 0; i < p.popup->count(); ++i) {
            EXPECT_EQ(iface->child(i)->text(QAccessible::Name), p.popup->itemText(i));
            EXPECT_EQ(iface->child(i)->state().selected, i == row) << i;
        }
        EXPECT_EQ(iface->text(QAccessible::Value), p.popup->itemText(row));
    }
    // Only the snooze length and Cancel are Tab stops, as before.
    for (QComboBox* popup : {w.PopupHour, w.PopupMinute, w.PopupSound})
        EXPECT_FALSE(popup->focusPolicy() & Qt::TabFocus);
}

TEST_F(Accessibility, AboutWindowIsADialogThatSaysItsTextWithALinkAndAPictureToPress) {
    start();
    WindowAbout& w = openAbout();
    QAccessibleInterface* window = accessibleOf(&w);
    // The About window reports itself as a dialog, while the settings window above reports itself
    // as a window.
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_TRUE(window->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Tockwell (Version 2022/3)\nis a little nifty tool")));
    const struct {
        QWidget* control;
        QAccessible::Role role;
        const char* name;
        QString opens;
    } pressable[] = {{w.LabelFeedback, QAccessible::Link, "Send feedback...", app->emailaddr},
                     {w.Canvas1, QAccessible::Graphic, "Tockwell web site", app->itsite}};
    for (const auto& p : pressable) {
        SCOPED_TRACE(p.name);
        QAccessibleInterface* iface = accessibleOf(p.control);
        EXPECT_EQ(iface->role(), p.role);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(p.name));
        // Both controls must offer the press action, because a screen reader activates them
        // through it.
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Cleared for each control, so that each press is shown to open exactly its own address
        // and nothing more.
        urls.opened.clear();
        // Pressed without the keyboard focus, which these controls never take.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(urls.opened, QStringList{p.opens});
        // Pressing opens the address without closing the About window.
        EXPECT_EQ(WindowAbout::ifOpen(), &w);
    }
}

// The user's desktop font at a larger size.
class LargeText : public Accessibility, public ::testing::WithParamInterface<double> {
protected:
    // The larger font is set after the fixture's own set-up and before start(), so the windows are
    // built at that size. TearDown restores the normal font before the fixture ends.
    void SetUp() override {
        Accessibility::SetUp();
        normal = QApplication::font();
        QFont large = normal;
        large.setPointSizeF(GetParam());
        QApplication::setFont(large);
    }
    void TearDown() override {
        QApplication::setFont(normal);
        Accessibility::TearDown();
    }
    QFont normal;
};

TEST_P(LargeText, WindowsGrowWithTheFontAndShowEveryTextWholeAtTheUsersSize) {
    const double points = GetParam();
    start();
    app->pMinute = 1; // "minute." first; the longer "minutes." is checked too
    WindowAlarmClock& w = openSettings();
    // The 380 by 300 design area scales by points / 9. At 12 points, 380 * 12 / 9 = 506.67 rounds
    // to 507 and 300 * 12 / 9 = 400.
    EXPECT_EQ(w.content->size(), QSize(qRound(380 * points / 9), qRound(300 * points / 9)));
    for (QLabel* label : w.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->QLabel::text().toStdString());
        // Every label must be drawn at least at the user's size, not at a fixed design size.
        EXPECT_GE(label->font().pointSizeF(), points);
        // The '&' that marks an access letter is not drawn, so it is left out of the text whose
        // width is checked.
        QStringList texts{label->QLabel::text().remove(QLatin1Char('&'))};
        // The unit labels change their text with the value, so both forms must fit the label's
        // fixed width.
        if (label == w.LabelAlMin || label == w.LabelSnMin)
            texts = {QStringLiteral("minute."), QStringLiteral("minutes.")};
        for (const QString& text : texts)
            EXPECT_TRUE(textFits(label, text)) << text.toStdString();
    }
    WindowAbout& about = openAbout();
    EXPECT_GE(about.Label1->font().pointSizeF(), points);
    EXPECT_TRUE(textFits(about.Label1, about.Label1->QLabel::text()));
}

// 12, 16 and 20 points are 1.33, 1.78 and 2.22 times the 9-point design size.
INSTANTIATE_TEST_SUITE_P(Points, LargeText, ::testing::Values(12.0, 16.0, 20.0));

} // namespace
