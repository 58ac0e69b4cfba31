#include "windows/WindowAlarmClock.h"

#include "core/App.h"
#include "core/EntryGuard.h"
#include "core/TextForms.h"
#include "core/Version.h"
#include "statusmenu/MenuRow.h"
#include "windows/Accessible.h"
#include "windows/FitFont.h"
#include "windows/FocusFrame.h"
#include "windows/MenuFinder.h"
#include "windows/MnemonicLabel.h"
#include "windows/WindowParts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using windowparts::place;

namespace {

QComboBox* popup(QWidget* parent, Qt::FocusPolicy focus) {
    auto* popup = new QComboBox(parent);
    popup->setFocusPolicy(focus);
    // Until the fill gives it its rows.
    popup->addItem(QStringLiteral("-"));
    popup->setCurrentIndex(0);
    return popup;
}

// A label across the content area at `top`, centred, in the window's font
// with `style` (italic, bold) switched on.
QLabel* banner(QWidget* content, const QString& text, void (QFont::*style)(bool), int top) {
    QLabel* label = windowparts::label(content, text);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    (font.*style)(true);
    label->setFont(font);
    place(label, content, 20, top, 340, 20);
    return label;
}

QString unit(int row) {
    return row == 1 ? QStringLiteral("minute.") : QStringLiteral("minutes.");
}

} // namespace

WindowAlarmClock::WindowAlarmClock(App& app) : OneWindow(app) {
    createControls();
    layoutStep();
}

WindowAlarmClock::~WindowAlarmClock() {
    // The menu bar serves the next window too; it must not die with this one.
    detachMenuBar();
}

void WindowAlarmClock::createControls() {
    content = new QWidget(this);
    content->setFixedSize(windowparts::scaled(contentWidth), windowparts::scaled(contentHeight));
    background = content;

    LabelCopyright = banner(content, QStringLiteral("(copyright)"), &QFont::setItalic, 275);
    LabelHeader = banner(content, QStringLiteral("Change alarm settings"), &QFont::setBold, 17);

    Line1 = new QFrame(content);
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    QPalette grey = Line1->palette();
    grey.setColor(QPalette::Window, QColor(146, 146, 146));
    Line1->setPalette(grey);
    // From (20, 275) to (360, 275), both ends drawn.
    place(Line1, content, 20, 275, 341, 1);

    GroupBox1 = new QGroupBox(content);
    place(GroupBox1, content, 20, 55, 340, 145);

    // The group's controls in creation order, which is their stacking order: a
    // row with a text is a label (with its access letter, or none), one
    // without a pop-up with its focus policy. LabelAlMin is as wide as the
    // snooze's unit label, so that both show "minutes." alike; it grows to
    // the right, into the group's free space. The pop-ups other than the
    // snooze length are no Tab stops: Alt and a label's letter reach them.
    struct Control {
        MnemonicLabel** label;
        QComboBox** popup;
        const char* text;
        char letter;
        Qt::FocusPolicy focus;
        QRect at;
    };
    const Control controls[] = {
        {&LabelAlMin, nullptr, "minute.", 'm', Qt::NoFocus, {290, 75, 60, 20}},
        {&Label4, nullptr, "hour", 0, Qt::NoFocus, {200, 75, 30, 20}},
        {nullptr, &PopupMinute, nullptr, 0, Qt::ClickFocus, {235, 76, 50, 20}},
        {nullptr, &PopupHour, nullptr, 0, Qt::ClickFocus, {145, 76, 50, 20}},
        {&Label1, nullptr, "Set alarm to", 't', Qt::NoFocus, {40, 75, 100, 20}},
        {nullptr, &PopupSound, nullptr, 0, Qt::ClickFocus, {145, 116, 195, 20}},
        {&Label2, nullptr, "Alarm sound is", 's', Qt::NoFocus, {40, 115, 100, 20}},
        {&Label5, nullptr, "Snooze for", 'n', Qt::NoFocus, {40, 155, 100, 20}},
        {&LabelSnMin, nullptr, "minutes.", 0, Qt::NoFocus, {200, 155, 60, 20}},
        {nullptr, &PopupSnooze, nullptr, 0, Qt::StrongFocus, {145, 156, 50, 20}},
    };
    for (const Control& c : controls) {
        QWidget* control;
        if (c.label != nullptr) {
            auto* label = new MnemonicLabel(GroupBox1, QLatin1Char(c.letter));
            windowparts::dress(label);
            *c.label = label;
            control = label;
        } else {
            control = *c.popup = popup(GroupBox1, c.focus);
        }
        place(control, content, c.at.x(), c.at.y(), c.at.width(), c.at.height());
    }
    // Each pop-up is named for what it sets and labelled by the words around
    // it; a buddy gives its label's access letter the pop-up's focus. The
    // texts are set after the buddies, which hide the access marks.
    accessible::namePopup(PopupHour, QStringLiteral("Alarm hour"));
    accessible::namePopup(PopupMinute, QStringLiteral("Alarm minute"));
    accessible::namePopup(PopupSound, QStringLiteral("Alarm sound"));
    accessible::namePopup(PopupSnooze, QStringLiteral("Snooze length in minutes"));
    const std::pair<MnemonicLabel*, QComboBox*> buddies[] = {{Label1, PopupHour},       {Label4, PopupHour},
                                                             {LabelAlMin, PopupMinute}, {Label2, PopupSound},
                                                             {Label5, PopupSnooze},     {LabelSnMin, PopupSnooze}};
    for (const auto& [label, buddy] : buddies)
        label->setBuddy(buddy);
    for (const Control& c : controls)
        if (c.label != nullptr)
            (*c.label)->setText(QString::fromUtf8(c.text));

    LabelVersion = windowparts::label(content, QStringLiteral("(version)"), QColor(0, 150, 255));
    LabelVersion->setAlignment(Qt::AlignCenter);
    place(LabelVersion, content, 20, 255, 340, 19);

    // "&&" shows one ampersand; a single one would mark the next letter as a mnemonic.
    PushSaveStart = new QPushButton(QStringLiteral("Save && Start"), content);
    PushSaveStart->setFocusPolicy(Qt::ClickFocus);
    PushSaveStart->setDefault(true);
    place(PushSaveStart, content, 260, 220, 100, 20);
    PushCancel = new QPushButton(QStringLiteral("Cancel"), content);
    PushCancel->setFocusPolicy(Qt::StrongFocus);
    place(PushCancel, content, 20, 220, 100, 20);

    // Each label at the default font where the texts it shows fit its width;
    // the unit labels and the two at the foot with the texts the fill gives them.
    const QStringList units = {QStringLiteral("minute."), QStringLiteral("minutes.")};
    fitFont(LabelCopyright, {QString::fromUtf8(version::copyright)});
    fitFont(LabelHeader, {LabelHeader->text()});
    fitFont(Label4, {Label4->text()});
    fitFont(Label1, {Label1->text()});
    fitFont(Label2, {Label2->text()});
    fitFont(Label5, {Label5->text()});
    // The two unit labels say the same words: one font for both, fitting each.
    fitFont(LabelAlMin, units);
    LabelSnMin->setFont(LabelAlMin->font());
    fitFont(LabelSnMin, units);
    LabelAlMin->setFont(LabelSnMin->font());
    fitFont(LabelVersion, {QStringLiteral("Version ") + QString::fromLatin1(version::shortVersion)});

    // Connected only now, so the placeholder rows the pop-ups were made with report no change.
    connect(PopupMinute, &QComboBox::currentIndexChanged, this, [this] { PopupMinute_Change(); });
    connect(PopupHour, &QComboBox::currentIndexChanged, this, [this] { PopupHour_Change(); });
    connect(PopupSound, &QComboBox::currentIndexChanged, this, [this] { PopupSound_Change(); });
    connect(PopupSnooze, &QComboBox::currentIndexChanged, this, [this] { PopupSnooze_Change(); });
    connect(PushSaveStart, &QPushButton::clicked, this, [this] { PushSaveStart_Action(); });
    connect(PushCancel, &QPushButton::clicked, this, [this] { PushCancel_Action(); });

    // The key rules apply whichever control has the keyboard focus.
    for (QWidget* control :
         {static_cast<QWidget*>(PopupMinute), static_cast<QWidget*>(PopupHour), static_cast<QWidget*>(PopupSound),
          static_cast<QWidget*>(PopupSnooze), static_cast<QWidget*>(PushSaveStart), static_cast<QWidget*>(PushCancel)})
        control->installEventFilter(this);
}

void WindowAlarmClock::layoutStep() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menu bar sits above the content area (unless the desktop shows it
    // elsewhere); the window takes exactly the size of both and cannot be resized.
    MenuFinder& bar = MenuFinder::instance();
    layout->setMenuBar(&bar);
    bar.show();
    layout->addWidget(content);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(QStringLiteral("Alarmclock ©"));
    layout->activate();
    accessible::exposeAs(this, QAccessible::Window);
    setAccessibleDescription(QStringLiteral("Change alarm settings"));
    showFocusFrames(this);
}

void WindowAlarmClock::detachMenuBar() {
    QLayout* layout = this->layout();
    QWidget* bar = layout != nullptr ? layout->menuBar() : nullptr;
    if (bar == nullptr || bar->parentWidget() != this)
        return;
    layout->setMenuBar(nullptr);
    bar->setParent(nullptr);
}

void WindowAlarmClock::Event_Open() {
    runEntry(TW_NAME(WindowAlarmClock, Event_Open, "%void()"), [this] {
        // Wholly on the screen that holds the stored place, or centred on the
        // main screen the first time; the place is the content area's, below
        // the menu bar where the menu bar sits inside the window.
        const QPoint place = app.settingsWindowPlace(content->size());
        setGeometry(QRect(place - content->pos(), size()));
        app.settingsWindowOpened(contentRect());
    });
}

QRect WindowAlarmClock::contentRect() const {
    return QRect(geometry().topLeft() + content->pos(), content->size());
}

AlarmPicks WindowAlarmClock::picks() const {
    return {integerTextBeginsWith(PopupHour->itemText(PopupHour->currentIndex())),
            integerTextBeginsWith(PopupMinute->itemText(PopupMinute->currentIndex())), PopupSound->currentText(),
            integerTextBeginsWith(PopupSnooze->currentText())};
}

void WindowAlarmClock::captionRule(bool sameAsStored) {
    PushSaveStart->setText(sameAsStored ? QStringLiteral("Start") : QStringLiteral("Save && Start"));
}

// Emptying a pop-up reports a change to no row at all; the rules wait for a row.

void WindowAlarmClock::numberRule(QComboBox* popup, MnemonicLabel* unitLabel, qint64 stored) {
    if (popup->currentIndex() < 0)
        return;
    if (unitLabel != nullptr)
        unitLabel->setText(unit(popup->currentIndex()));
    captionRule(integerTextBeginsWith(popup->currentText()) == stored);
}

void WindowAlarmClock::PopupMinute_Change() {
    runEntry(TW_NAME(WindowAlarmClock, PopupMinute_Change, "%void()"),
             [this] { numberRule(PopupMinute, LabelAlMin, app.pMinute); });
}

void WindowAlarmClock::PopupHour_Change() {
    runEntry(TW_NAME(WindowAlarmClock, PopupHour_Change, "%void()"),
             [this] { numberRule(PopupHour, nullptr, app.pHour); });
}

void WindowAlarmClock::PopupSound_Change() {
    runEntry(TW_NAME(WindowAlarmClock, PopupSound_Change, "%void()"), [this] {
        if (PopupSound->currentIndex() < 0)
            return;
        captionRule(PopupSound->currentText().compare(app.pSound, Qt::CaseInsensitive) == 0);
    });
}

void WindowAlarmClock::PopupSnooze_Change() {
    runEntry(TW_NAME(WindowAlarmClock, PopupSnooze_Change, "%void()"),
             [this] { numberRule(PopupSnooze, LabelSnMin, app.pSnooze); });
}

void WindowAlarmClock::PushSaveStart_Action() {
    runEntry(TW_NAME(WindowAlarmClock, PushSaveStart_Action, "%void()"), [this] { app.App4WindowHandle(picks()); });
}

void WindowAlarmClock::PushCancel_Action() {
    runEntry(TW_NAME(WindowAlarmClock, PushCancel_Action, "%void()"), [this] { close(); });
}

bool WindowAlarmClock::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != this)
        return handleKey(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void WindowAlarmClock::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(*event))
        QWidget::keyPressEvent(event);
}

bool WindowAlarmClock::handleKey(QKeyEvent& event) {
    // Escape and Return belong to the cancel and the default button, whichever control has the focus.
    if (event.key() == Qt::Key_Escape) {
        PushCancel->click();
        return true;
    }
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        PushSaveStart->click();
        return true;
    }
    if (windowparts::isModifierKey(event.key()))
        return false;
    // The key rules are written for the text a key produces, where the
    // left-arrow key produces the character of code 28.
    QString text = event.text();
    if (event.key() == Qt::Key_Left)
        text = QString(QChar(28));
    else if (event.key() == Qt::Key_Period)
        text = QStringLiteral(".");
    return Event_KeyDown(text, event.modifiers());
}

bool WindowAlarmClock::Event_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers) {
    bool closed = false;
    runEntry(TW_NAME(WindowAlarmClock, Event_KeyDown, "%Boolean(String)"), [&] {
        const QString& esc = app.esc;
        // Command-"." is Control-"." where there is no Command key.
        if ((!esc.isEmpty() && key == esc) || (key == QLatin1String(".") && modifiers.testFlag(Qt::ControlModifier)))
            closed = close();
    });
    return closed;
}

void WindowAlarmClock::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Event_Moved();
}

void WindowAlarmClock::Event_Moved() {
    runEntry(TW_NAME(WindowAlarmClock, Event_Moved, "%void()"), [this] {
        // A window on its way out may still be moved; only the open one is recorded.
        if (isOpenOne())
            app.settingsWindowMoved(contentRect());
    });
}

void WindowAlarmClock::Event_Close() {
    runEntry(TW_NAME(WindowAlarmClock, Event_Close, "%void()"), [this] { app.settingsWindowClosed(); });
    // The menu bar serves the next window; this one gives it back as it closes.
    detachMenuBar();
}

template <typename T> T* WindowAlarmClock::menuItem(const char* name) const {
    const QLayout* layout = this->layout();
    const QWidget* bar = layout != nullptr ? layout->menuBar() : nullptr;
    return bar != nullptr ? bar->findChild<T*>(QLatin1String(name)) : nullptr;
}

QMenu* WindowAlarmClock::HelpMenu() const {
    return menuItem<QMenu>("HelpMenu");
}
QAction* WindowAlarmClock::HelpDebug() const {
    return menuItem<QAction>("HelpDebug");
}
QMenu* WindowAlarmClock::EditMenu() const {
    return menuItem<QMenu>("EditMenu");
}
QAction* WindowAlarmClock::EditSelectAll() const {
    return menuItem<QAction>("EditSelectAll");
}
QAction* WindowAlarmClock::EditSeparator2() const {
    return menuItem<QAction>("EditSeparator2");
}
QAction* WindowAlarmClock::EditClear() const {
    return menuItem<QAction>("EditClear");
}
QAction* WindowAlarmClock::EditPaste() const {
    return menuItem<QAction>("EditPaste");
}
QAction* WindowAlarmClock::EditCopy() const {
    return menuItem<QAction>("EditCopy");
}
QAction* WindowAlarmClock::EditCut() const {
    return menuItem<QAction>("EditCut");
}
QAction* WindowAlarmClock::EditSeparator1() const {
    return menuItem<QAction>("EditSeparator1");
}
QAction* WindowAlarmClock::EditUndo() const {
    return menuItem<QAction>("EditUndo");
}
QMenu* WindowAlarmClock::FileMenu() const {
    return menuItem<QMenu>("FileMenu");
}
QAction* WindowAlarmClock::FileQuit() const {
    return menuItem<QAction>("FileQuit");
}
