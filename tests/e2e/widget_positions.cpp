// Where the controls of the program's windows lie, for the end-to-end cases
// that must click one or look at it on the screen: the real windows, built
// from the program's library on fakes, without a display
// (QT_QPA_PLATFORM=offscreen), so that the places come from the code that
// lays them out rather than from numbers copied into a script.
//
//   widget_positions settings|dialog|about [POINTS [check]]
//
// Prints "window WIDTH HEIGHT", the size of the window's client area, then
// "NAME X Y WIDTH HEIGHT" for each named control, relative to the top-left
// corner of that area. With POINTS, the application's font has that size, as
// the user's desktop font would give it. With "check", prints instead, for
// each control that shows a text, "NAME fits|CLIPPED NEEDED_W NEEDED_H
// ROOM_W ROOM_H": the text's extent and the room the control draws it in,
// and ends with status 3 when a text is clipped. Status 2 for a usage error,
// 1 when the window did not open.
#include "alarm/WindowDialog.h"
#include "core/App.h"
#include "core/EntryGuard.h"
#include "statusmenu/MenuEntries.h"
#include "support/Fakes.h"
#include "windows/LineBreakLabel.h"
#include "windows/WindowAbout.h"
#include "windows/WindowAlarmClock.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Named = std::vector<std::pair<const char*, const QWidget*>>;

// A control by its member's name: renaming the member breaks this build, not a script.
#define TW_CONTROL(window, member) Named::value_type(#member, (window).member)

void print(const QWidget& window, const Named& controls) {
    std::printf("window %d %d\n", window.width(), window.height());
    for (const auto& [name, control] : controls) {
        const QPoint at = control->mapTo(&window, QPoint(0, 0));
        std::printf("%s %d %d %d %d\n", name, at.x(), at.y(), control->width(), control->height());
    }
}

// The room a control draws its text in, and the extent of the text (for a
// pop-up, of its widest row); an empty extent for a control without text.
std::pair<QSize, QRect> textAndRoom(const QWidget* control) {
    const QFontMetrics metrics = control->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        QString text = label->text();
        // An access mark takes no room; "&&" shows one ampersand.
        if (label->buddy() != nullptr)
            text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
                .remove(QLatin1Char('&'))
                .replace(QChar(1), QLatin1Char('&'));
        if (text.isEmpty())
            return {};
        const QRect room = label->contentsRect();
        const QRect needed = metrics.boundingRect(
            QRect(0, 0, label->wordWrap() ? room.width() : std::numeric_limits<int>::max() / 2,
                  std::numeric_limits<int>::max() / 2),
            int(label->alignment() & ~Qt::AlignVertical_Mask) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0), text);
        return {needed.size(), room};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return {metrics.size(Qt::TextShowMnemonic, button->text()), room};
    }
    if (const auto* popup = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(popup);
        option.currentText = popup->currentText();
        const QRect room =
            popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
        QSize widest;
        for (int row = 0; row < popup->count(); ++row)
            widest = widest.expandedTo(metrics.size(0, popup->itemText(row)));
        return {widest, room};
    }
    return {};
}

// Prints whether each control's text fits the room it is drawn in; false when one does not.
bool check(const Named& controls) {
    bool all = true;
    for (const auto& [name, control] : controls) {
        const auto [needed, room] = textAndRoom(control);
        if (needed.isEmpty() || !control->isVisible())
            continue;
        const bool fits = needed.width() <= room.width() && needed.height() <= room.height();
        all = all && fits;
        std::printf("%s %s %d %d %d %d\n", name, fits ? "fits" : "CLIPPED", needed.width(), needed.height(),
                    room.width(), room.height());
    }
    return all;
}

Named settingsControls(const WindowAlarmClock& w) {
    return {TW_CONTROL(w, content),      TW_CONTROL(w, LabelCopyright), TW_CONTROL(w, LabelHeader),
            TW_CONTROL(w, Line1),        TW_CONTROL(w, GroupBox1),      TW_CONTROL(w, LabelAlMin),
            TW_CONTROL(w, Label4),       TW_CONTROL(w, PopupMinute),    TW_CONTROL(w, PopupHour),
            TW_CONTROL(w, Label1),       TW_CONTROL(w, PopupSound),     TW_CONTROL(w, Label2),
            TW_CONTROL(w, Label5),       TW_CONTROL(w, LabelSnMin),     TW_CONTROL(w, PopupSnooze),
            TW_CONTROL(w, LabelVersion), TW_CONTROL(w, PushSaveStart),  TW_CONTROL(w, PushCancel)};
}

Named dialogControls(const WindowDialog& d) {
    return {TW_CONTROL(d, CanvasIcon), TW_CONTROL(d, PushStop), TW_CONTROL(d, Label1), TW_CONTROL(d, PushSnooze),
            TW_CONTROL(d, LabelNoSound)};
}

Named aboutControls(const WindowAbout& w) {
    return {TW_CONTROL(w, Label1), TW_CONTROL(w, LabelFeedback), TW_CONTROL(w, GroupBox1), TW_CONTROL(w, Canvas1)};
}

} // namespace

int main(int argc, char** argv) {
    const bool settings = argc >= 2 && std::strcmp(argv[1], "settings") == 0;
    const bool dialog = argc >= 2 && std::strcmp(argv[1], "dialog") == 0;
    const bool about = argc >= 2 && std::strcmp(argv[1], "about") == 0;
    const double points = argc >= 3 ? std::atof(argv[2]) : 0;
    const bool checking = argc == 4 && std::strcmp(argv[3], "check") == 0;
    if ((!settings && !dialog && !about) || argc > 4 || (argc >= 3 && points <= 0) || (argc == 4 && !checking)) {
        std::fprintf(stderr, "usage: widget_positions settings|dialog|about [POINTS [check]]\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    if (points > 0) {
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    bool clipped = false;
    const auto report = [&](const QWidget& window, const Named& controls) {
        if (checking)
            clipped = !check(controls);
        else
            print(window, controls);
    };
    FakePlatform platform(QDateTime(QDate(2024, 3, 5), QTime(7, 9)));
    int status = 1;
    {
        App app(platform.bundle());
        // Started as the program starts, then the window opened as the user opens it.
        runEntry(entryname::applicationOpen, [&app] { app.Event_Open(); });
        if (settings) {
            runEntry("widget_positions%void()", [&app] { app.App4MenuHandle(menucommand::changeTime); });
            if (const WindowAlarmClock* window = WindowAlarmClock::ifOpen()) {
                report(*window, settingsControls(*window));
                status = 0;
            }
        } else if (about) {
            runEntry("widget_positions%void()", [&app] { app.App4MenuHandle(menucommand::about); });
            if (const WindowAbout* window = WindowAbout::ifOpen()) {
                report(*window, aboutControls(*window));
                status = 0;
            }
        } else {
            // A ring with a snooze length and without sound: every control shows.
            runEntry("widget_positions%void()", [&] {
                WindowDialog& ringing = WindowDialog::showRing(app, 5);
                ringing.setOutputState(platform::OutputState::NoOutput);
                report(ringing, dialogControls(ringing));
                status = 0;
            });
        }
    }
    // The application closed its windows as it ended; they go once their deletion is delivered.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (platform.process.exitCode || !platform.messageBox.shown.empty()) {
        std::fprintf(stderr, "widget_positions: the program reported an error\n");
        status = 1;
    }
    return status == 0 && clipped ? 3 : status;
}
