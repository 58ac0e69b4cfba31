// The About window: where it opens, its text and links, and the many ways it closes.
#include "support/AppFixture.h"

#include "statusmenu/MenuRow.h"
#include "windows/LineBreakLabel.h"
#include "windows/WindowAbout.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// The text names the computer as its users call it.
#ifdef Q_OS_MACOS
const QString yourComputer = QStringLiteral("your Mac");
#else
const QString yourComputer = QStringLiteral("your desktop");
#endif

class AboutWindow : public AppFixture {
protected:
    // Picks "Tockwell ©" in the status menu.
    WindowAbout& open() {
        // Acts as the status menu's header entry. ifOpen gives the open window or null.
        app->SMheader->trigger();
        WindowAbout* window = WindowAbout::ifOpen();
        // Throws rather than using ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        if (window == nullptr)
            throw std::runtime_error("the About window did not open");
        return *window;
    }

    static bool isOpen() { return WindowAbout::ifOpen() != nullptr; }

    // Closing properly means both that the window is gone and that the header entry is enabled
    // again, since it stays disabled while the window is open.
    void expectClosedProperly() const {
        EXPECT_FALSE(isOpen());
        EXPECT_TRUE(app->SMheader->isEnabled());
    }
};

TEST_F(AboutWindow, OpensCentredWithTheVersionInItsFirstLine) {
    start();
    struct Case {
        QSize screen;
        int top, left;
    };
    // Halved in floating point and cut toward zero, also below zero; no floor.
    const Case cases[] = {
        {{1440, 900}, 295, 595},
        {{1440, 901}, 295, 595},
        {{1441, 900}, 295, 595},
        {{201, 201}, -54, -24},
    };
    // Centred, the window's left is (1440 − 250) / 2 = 595 and its top is (900 − 310) / 2 = 295.
    // For 901 the top is 295.5, which is cut to 295. For 201 the values are −24.5 and −54.5, cut
    // to −24 and −54, where a floor would give −25 and −55.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << " x " << c.screen.height());
        // Set before each opening, because the window is placed when it opens.
        desktop.screen = c.screen;
        // Each opening is a fresh window whose "£" is replaced once.
        WindowAbout& w = open();
        EXPECT_EQ(w.geometry(), QRect(c.left, c.top, 250, 310));
        // The lines are split on carriage return (13), not on newline.
        const QStringList lines = w.Label1->text().split(QChar(13));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("Tockwell (Version 2022/3)"));
        EXPECT_EQ(lines[1],
                  QStringLiteral("is a little nifty tool for ") + yourComputer +
                      QStringLiteral(". Thanks for using it! For the latest update, just click the icon above."));
        EXPECT_TRUE(lines[2].contains(QStringLiteral("Tockwell developers")));
        EXPECT_FALSE(app->SMheader->isEnabled());
        // desktop.activated records which window was brought to the front.
        EXPECT_EQ(desktop.activated, &w);
        w.close();
        expectClosedProperly();
    }
    EXPECT_TRUE(messageBox.shown.isEmpty());
}

TEST_F(AboutWindow, FixedSizeWindowWithEachControlAtItsPlaceAndTheWholeTextShown) {
    start();
    WindowAbout& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("About Tockwell"));
    EXPECT_EQ(w.minimumSize(), QSize(250, 310));
    EXPECT_EQ(w.maximumSize(), QSize(250, 310));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    struct Control {
        QWidget* widget;
        QRect at;
    };
    const Control controls[] = {
        {w.Label1, {20, 175, 210, 100}},
        {w.LabelFeedback, {20, 275, 210, 20}},
        {w.GroupBox1, {60, 20, 138, 138}},
        {w.Canvas1, {70, 30, 118, 118}},
    };
    // mapTo gives the place in the window's coordinates. Canvas1 lies inside GroupBox1, so 70,30
    // is 10,10 within the box.
    for (const Control& c : controls)
        EXPECT_EQ(QRect(c.widget->mapTo(&w, QPoint(0, 0)), c.widget->size()), c.at)
            << c.widget->metaObject()->className();
    EXPECT_EQ(w.Canvas1->parentWidget(), w.GroupBox1);
    EXPECT_EQ(w.Canvas1->focusPolicy(), Qt::NoFocus);

    EXPECT_EQ(w.LabelFeedback->text(), QStringLiteral("Send feedback..."));
    EXPECT_TRUE(w.LabelFeedback->font().underline());
    EXPECT_EQ(w.LabelFeedback->palette().color(QPalette::WindowText), QColor(0, 150, 255));
    EXPECT_TRUE(w.LabelFeedback->alignment().testFlag(Qt::AlignHCenter));
    for (QLabel* label : {static_cast<QLabel*>(w.Label1), w.LabelFeedback})
        EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);

    // The whole text is shown: the three lines, wrapped, fit the label's height.
    EXPECT_LE(w.Label1->heightForWidth(w.Label1->width()), w.Label1->height());
    // The picture, drawn at the canvas's size.
    const QImage drawn = w.Canvas1->grab().toImage();
    // grab renders at the device pixel ratio, so a 118-pixel canvas becomes 236 pixels at ratio 2.
    EXPECT_EQ(drawn.size(), QSize(118, 118) * drawn.devicePixelRatio());
    // The centre pixel is not fully transparent, so something was drawn there.
    EXPECT_GT(drawn.pixelColor(59, 59).alpha(), 0);
    EXPECT_FALSE(w.Canvas1->pixmap().isNull());
}

TEST_F(AboutWindow, AnyKeyClosesIt) {
    start();
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, {}, true},
        {"Return", Qt::Key_Return, {}, true},
        {"a letter", Qt::Key_A, {}, true},
        {"left arrow", Qt::Key_Left, {}, true},
        {"Control-.", Qt::Key_Period, Qt::ControlModifier, true},
        // A modifier pressed alone is no key of its own.
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowAbout& w = open();
        // Sends both press and release to the window itself.
        QTest::keyClick(&w, c.key, c.modifiers);
        EXPECT_EQ(isOpen(), !c.closes);
        if (c.closes)
            expectClosedProperly();
        else
            w.close();
    }
}

// Presses on the picture or the link open a URL. Presses on the text or the frame do nothing, and
// elsewhere the window closes.
TEST_F(AboutWindow, PressesOpenTheLinksOrCloseIt) {
    start();
    struct Case {
        const char* what;
        QPoint at;
        QString opens; // empty: nothing
        bool closes;
    };
    const Case cases[] = {
        {"the picture", {129, 89}, app->itsite, false},
        {"Send feedback...", {125, 285}, app->emailaddr, false},
        {"the text", {125, 200}, {}, false},
        {"the frame around the picture", {64, 24}, {}, false},
        {"top-left corner", {5, 5}, {}, true},
        {"below the link", {125, 305}, {}, true},
        {"beside the picture", {30, 80}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared each round so that each click is checked alone.
        urls.opened.clear();
        WindowAbout& w = open();
        // childAt gives the deepest child under the point, or null over the window's bare area.
        // The click then goes to that widget in its own coordinates, so the widget owning the
        // point handles it.
        QWidget* target = w.childAt(c.at);
        if (target == nullptr)
            target = &w;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&w, c.at));
        EXPECT_EQ(urls.opened, c.opens.isEmpty() ? QStringList() : QStringList{c.opens});
        EXPECT_EQ(isOpen(), !c.closes);
        if (c.closes)
            expectClosedProperly();
        else
            w.close();
    }
    EXPECT_TRUE(app->itsite.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(app->emailaddr.startsWith(QStringLiteral("mailto: ")));
}

// processEvents delivers the change of active window, and the About window must close when it
// loses activation.
TEST_F(AboutWindow, AnotherWindowBecomingActiveClosesIt) {
    start();
    WindowAbout& w = open();
    w.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w.isActiveWindow());
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    expectClosedProperly();
}

TEST_F(AboutWindow, TheStatusMenuOpensOneWindowAndItsEntryWaitsForTheClose) {
    start();
    // Opens About as the status menu does. A second call while it is open keeps the same window
    // instead of making another.
    app->App4MenuHandle(4);
    QPointer<WindowAbout> first = WindowAbout::ifOpen();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(app->SMheader->isEnabled());
    app->App4MenuHandle(4);
    EXPECT_EQ(WindowAbout::ifOpen(), first.data());

    first->close(); // the title bar's close button
    expectClosedProperly();
    // The QPointer goes null only when the object is destroyed. Delivering the deferred deletes
    // shows that a close also leads to deletion.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

} // namespace
