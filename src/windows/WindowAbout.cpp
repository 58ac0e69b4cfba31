#include "windows/WindowAbout.h"

#include "core/App.h"
#include "core/EntryGuard.h"
#include "core/Version.h"
#include "statusmenu/MenuRow.h"
#include "statusmenu/PictureCache.h"
#include "windows/Accessible.h"
#include "windows/FitFont.h"
#include "windows/LineBreakLabel.h"
#include "windows/WindowParts.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

using windowparts::place;

namespace {

// The three lines of the about text, joined by CR; "£" stands for the version.
QString aboutText(const QString& computerName) {
    const QString cr(QChar(13));
    return QStringLiteral("Tockwell (Version £)") + cr + QStringLiteral("is a little nifty tool for your ") +
           computerName + QStringLiteral(". Thanks for using it! For the latest update, just click the icon above.") +
           cr + QStringLiteral("Made by the Tockwell developers.");
}

} // namespace

// Four controls at fixed places and no layout manager: the constructor makes them.
WindowAbout::WindowAbout(App& app) : OneWindow(app) {
    setWindowTitle(QStringLiteral("About Tockwell"));
    setFixedSize(windowparts::scaled(contentWidth), windowparts::scaled(contentHeight));

    Label1 = new LineBreakLabel(this);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);
    const QString text = aboutText(app.platform().environment->computerName());
    Label1->setText(text);
    place(Label1, this, 20, 175, 210, 100);
    // With the version in its first line, as the open sequence puts it.
    fitFont(Label1, {QString(text).replace(QStringLiteral("£"), QString::fromLatin1(version::shortVersion))});

    LabelFeedback = windowparts::label(this, QStringLiteral("Send feedback..."), QColor(0, 150, 255));
    LabelFeedback->setAlignment(Qt::AlignCenter);
    QFont underlined = LabelFeedback->font();
    underlined.setUnderline(true);
    LabelFeedback->setFont(underlined);
    LabelFeedback->setCursor(Qt::PointingHandCursor);
    place(LabelFeedback, this, 20, 275, 210, 20);
    fitFont(LabelFeedback, {LabelFeedback->text()});

    GroupBox1 = new QGroupBox(this);
    place(GroupBox1, this, 60, 20, 138, 138);

    // Draws no background of its own, so the picture's transparent parts show the group box.
    Canvas1 = new QLabel(GroupBox1);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setScaledContents(true);
    Canvas1->setCursor(Qt::PointingHandCursor);
    place(Canvas1, this, 70, 30, 118, 118);
    const QImage picture = app.pictures().VuduvoWRed();
    if (!picture.isNull())
        Canvas1->setPixmap(QPixmap::fromImage(picture));

    LabelFeedback->installEventFilter(this);
    Canvas1->installEventFilter(this);

    // A dialog to assistive technology, with a link and a picture it can press.
    accessible::exposeAs(this, QAccessible::Dialog);
    accessible::exposeAs(LabelFeedback, QAccessible::Link, true);
    LabelFeedback->setAccessibleDescription(QStringLiteral("Opens a new e-mail to the makers"));
    accessible::exposeAs(Canvas1, QAccessible::Graphic, true);
    Canvas1->setAccessibleName(QStringLiteral("Tockwell web site"));
    Canvas1->setAccessibleDescription(QStringLiteral("Opens the makers' web site for the latest update"));
}

void WindowAbout::Event_Open() {
    runEntry(TW_NAME(WindowAbout, Event_Open, "%void()"), [this] {
        const QSize screen = app.platform().desktop->mainScreenSize();
        const qint64 top = windowparts::centred(screen.height(), height());
        const qint64 left = windowparts::centred(screen.width(), width());
        setGeometry(QRect(QPoint(int(left), int(top)), size()));

        QString text = Label1->text();
        const qsizetype mark = text.indexOf(QStringLiteral("£"));
        if (mark >= 0)
            text.replace(mark, 1, QString::fromLatin1(version::shortVersion));
        Label1->setText(text);
        // A screen reader reads a dialog's description when it opens: the
        // window takes no keyboard focus that would lead it to the text.
        setAccessibleDescription(Label1->text().replace(QChar(13), QChar(10)));

        app.aboutWindowOpened();
    });
}

void WindowAbout::Canvas1_MouseDown() {
    runEntry(TW_NAME(WindowAbout, Canvas1_MouseDown, "%Boolean(Integer,Integer)"),
             [this] { app.platform().urls->open(app.itsite); });
}

void WindowAbout::LabelFeedback_MouseDown() {
    runEntry(TW_NAME(WindowAbout, LabelFeedback_MouseDown, "%Boolean(Integer,Integer)"),
             [this] { app.platform().urls->open(app.emailaddr); });
}

bool WindowAbout::eventFilter(QObject* watched, QEvent* event) {
    // The press goes on to the control afterwards; the window stays open.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Canvas1)
            Canvas1_MouseDown();
        else if (watched == LabelFeedback)
            LabelFeedback_MouseDown();
    }
    return QWidget::eventFilter(watched, event);
}

bool WindowAbout::event(QEvent* event) {
    // Another window or application became active.
    if (event->type() == QEvent::WindowDeactivate)
        Event_Deactivate();
    return QWidget::event(event);
}

void WindowAbout::Event_Deactivate() {
    runEntry(TW_NAME(WindowAbout, Event_Deactivate, "%void()"), [this] { close(); });
}

void WindowAbout::keyPressEvent(QKeyEvent* event) {
    if (windowparts::isModifierKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    Event_KeyDown();
    event->accept();
}

void WindowAbout::Event_KeyDown() {
    runEntry(TW_NAME(WindowAbout, Event_KeyDown, "%Boolean(String)"), [this] { close(); });
}

void WindowAbout::Event_Close() {
    runEntry(TW_NAME(WindowAbout, Event_Close, "%void()"), [this] { app.aboutWindowClosed(); });
}
