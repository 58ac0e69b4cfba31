#include "alarm/WindowDialog.h"

#include "core/App.h"
#include "core/EntryGuard.h"
#include "statusmenu/PictureCache.h"
#include "windows/Accessible.h"
#include "windows/FitFont.h"
#include "windows/FocusFrame.h"
#include "windows/LineBreakLabel.h"
#include "windows/WindowParts.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {
QPointer<WindowDialog> openDialog;
// Made before the ring's second, not yet shown; the ring takes it over.
QPointer<WindowDialog> preparedDialog;
constexpr int dialogWidth = 350;
constexpr int dialogHeight = 185;
// The two buttons stand side by side at the bottom, Snooze left and Stop
// right; Stop alone stands in the middle.
constexpr int buttonTop = 146;
constexpr int buttonWidth = 100;
constexpr int buttonHeight = 20;
constexpr int snoozeLeft = 36;
constexpr int stopBesideSnoozeLeft = 215;
constexpr int stopAloneLeft = (dialogWidth - buttonWidth) / 2;
// The no-sound note, between the message and the buttons.
constexpr int noteTop = 118;
} // namespace

WindowDialog& WindowDialog::showRing(App& app, qint64 snoozeMinutes) {
    if (!openDialog) {
        if (preparedDialog) {
            openDialog = preparedDialog; // already among the application's windows
            preparedDialog = nullptr;
        } else {
            openDialog = new WindowDialog(app);
            app.windows().add(openDialog);
        }
        app.ringWindow = openDialog.data();
        app.ringingSince = app.shortTimeText();
        openDialog->show();
    }
    openDialog->offerSnooze(snoozeMinutes);
    // Said as a message box says it: an alert, with the message.
    openDialog->setAccessibleDescription(QString(openDialog->Label1->text()).replace(QChar(13), QChar(10)).trimmed());
    accessible::announceAlert(openDialog);
    app.toolTipUpdate();
    return *openDialog;
}

void WindowDialog::offerSnooze(qint64 minutes) {
    // A dialog still open from the ring before says the snooze sentence once,
    // for the present length: twice would not fit its fixed size.
    const QString snoozeSentence = app.lf + app.lf + QStringLiteral("Alternatively, you can snooze the alarm for ");
    QString message = Label1->text();
    if (const qsizetype said = message.indexOf(snoozeSentence); said >= 0)
        message.truncate(said);
    if (minutes > 0) {
        const QString unit = minutes == 1 ? QStringLiteral("minute...") : QStringLiteral("minutes...");
        Label1->setText(
            app.convertEncodeUTF8(message + snoozeSentence + QString::number(minutes) + QStringLiteral(" ") + unit));
        // The sentence must not be cut off at the label's fixed size.
        fitFont(Label1, {Label1->text()});
        // The message begins with an empty line that sets it lower in the
        // dialog; where the whole would not fit at the user's font size, that
        // line gives way (the text itself keeps it).
        QString shown = Label1->QLabel::text();
        while (!textFits(Label1, shown) && shown.startsWith(QLatin1Char('\n')))
            shown.remove(0, 1);
        Label1->QLabel::setText(shown);
        // Then the label reaches down to the note below it, which text that
        // scales a little faster than the layout may need.
        if (!textFits(Label1, shown))
            Label1->resize(Label1->width(), windowparts::scaled(noteTop) - Label1->y());
        PushSnooze->setVisible(true);
        PushSnooze->setEnabled(true);
        PushStop->move(windowparts::scaled(stopBesideSnoozeLeft), PushStop->y());
    } else {
        Label1->setText(message);
        PushSnooze->setVisible(false);
        PushSnooze->setEnabled(false);
        PushStop->move(windowparts::scaled(stopAloneLeft), PushStop->y());
    }
}

void WindowDialog::setOutputState(platform::OutputState state) {
    // The ring is shown even when it cannot be heard; the output keeps trying.
    switch (state) {
    case platform::OutputState::NoOutput:
        LabelNoSound->setText(QStringLiteral("No sound output is available."));
        break;
    case platform::OutputState::Muted:
        LabelNoSound->setText(QStringLiteral("The sound output is muted."));
        break;
    case platform::OutputState::Suspended:
        LabelNoSound->setText(QStringLiteral("The sound output is suspended."));
        break;
    case platform::OutputState::Opening:
    case platform::OutputState::Playing:
        LabelNoSound->hide();
        return;
    }
    LabelNoSound->show();
}

WindowDialog* WindowDialog::ifOpen() {
    return openDialog.data();
}

void WindowDialog::prepare(App& app, qint64 snoozeMinutes) {
    if (preparedDialog || openDialog)
        return;
    auto* dialog = new WindowDialog(app);
    // The process's first window is the dear one: on Wayland, what the
    // display connection sets up for it, the platform window, the widgets'
    // styles and the text's layout and glyphs took a quarter of a second and
    // more at the second itself. Done here, the ring's show only maps what
    // exists. A window made but not shown is not mapped: nothing appears,
    // takes the focus or joins the desktop's list of windows.
    dialog->offerSnooze(snoozeMinutes);
    app.platform().desktop->prepareWindow(dialog);
    QImage warm(dialog->size(), QImage::Format_ARGB32_Premultiplied);
    dialog->render(&warm);
    preparedDialog = dialog;
    // It calls the application when it is shown: the application's end takes it too.
    app.windows().add(dialog);
}

WindowDialog* WindowDialog::ifPrepared() {
    return preparedDialog.data();
}

void WindowDialog::releasePrepared() {
    delete preparedDialog.data();
}

void WindowDialog::closeDialog() {
    if (WindowDialog* dialog = openDialog.data())
        dialog->close();
}

WindowDialog::WindowDialog(App& app)
    // Borderless and in front of every window, so a ring is seen whatever else is open.
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), app(app) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("(Timer elapsed)"));
    setFixedSize(windowparts::scaled(dialogWidth), windowparts::scaled(dialogHeight));
    setModal(false);

    CanvasIcon = new QWidget(this);
    windowparts::place(CanvasIcon, this, 36, 36, 72, 72);
    CanvasIcon->setFocusPolicy(Qt::NoFocus);
    CanvasIcon->setAttribute(Qt::WA_TransparentForMouseEvents);

    PushStop = new QPushButton(QStringLiteral("Stop"), this);
    windowparts::place(PushStop, this, stopBesideSnoozeLeft, buttonTop, buttonWidth, buttonHeight);
    PushStop->setDefault(true);
    connect(PushStop, &QPushButton::clicked, this, [this] { PushStop_Action(); });

    Label1 = new LineBreakLabel(this);
    windowparts::place(Label1, this, 120, 36, 210, 72);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);
    Label1->setText(QStringLiteral("\rYour alarm clock time\rhas been reached...!"));

    PushSnooze = new QPushButton(QStringLiteral("Snooze"), this);
    windowparts::place(PushSnooze, this, snoozeLeft, buttonTop, buttonWidth, buttonHeight);
    PushSnooze->setEnabled(false);
    PushSnooze->setAutoDefault(false);
    connect(PushSnooze, &QPushButton::clicked, this, [this] { PushSnooze_Action(); });

    LabelNoSound = new QLabel(QStringLiteral("No sound output is available."), this);
    windowparts::place(LabelNoSound, this, 20, noteTop, 310, 20);
    LabelNoSound->setAlignment(Qt::AlignCenter);
    QPalette red = LabelNoSound->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    LabelNoSound->setPalette(red);
    LabelNoSound->hide();

    const QSize screen = app.platform().desktop->mainScreenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);

    // An alert to assistive technology, as a message box is.
    accessible::exposeAs(this, QAccessible::AlertMessage);
    showFocusFrames(this);
}

void WindowDialog::PushStop_Action() {
    runEntry(TW_NAME(WindowDialog, PushStop_Action, "%void()"), [this] { app.App6TimerStop(); });
}

void WindowDialog::PushSnooze_Action() {
    runEntry(TW_NAME(WindowDialog, PushSnooze_Action, "%void()"), [this] { app.App6TimerSnooze(); });
}

void WindowDialog::paintEvent(QPaintEvent*) {
    runEntry(TW_NAME(WindowDialog, Event_Paint, "%void(Graphics)"), [this] { Event_Paint(); });
}

void WindowDialog::Event_Paint() {
    QPainter painter(this);
    // No title bar or frame: a thin edge keeps the window apart from what lies behind it.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QImage picture = app.pictures().VuduvoWGreen();
    if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(CanvasIcon->geometry(), picture);
    }
}

void WindowDialog::keyPressEvent(QKeyEvent* event) {
    // Escape would close a dialog; this one ends only by its buttons or the time-out.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WindowDialog::closeEvent(QCloseEvent* event) {
    // The window manager's close (Alt+F4) would end a ring unanswered; the
    // program's own close and its quit go through.
    // QDialog's own close handling would go through reject(), which does nothing here.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    event->accept();
    if (preparedDialog == this)
        preparedDialog = nullptr;
    if (openDialog == this) {
        openDialog = nullptr; // the next ring gets a fresh dialog even before this one is gone
        app.ringWindow = nullptr;
        app.ringingSince.clear();
        app.toolTipUpdate();
    }
}
