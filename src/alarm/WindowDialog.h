#pragma once

#include "platform/Audio.h"

#include <QDialog>

class App;
class LineBreakLabel;
class QLabel;
class QPushButton;
class QWidget;

// The ringing dialog: a fixed-size borderless window with the alarm clock's
// picture, the message, Stop and (when a snooze length is set) Snooze. The
// ringing tick shows it; stop, snooze and the ring time-out close it. While
// it is open, the application knows it as the window of the ring going on.
class WindowDialog : public QDialog {
    Q_OBJECT
public:
    // Shows a ring: opens the dialog when none is open, or takes the open one
    // (a ring into a dialog still open from the ring before), offers Snooze
    // with the snooze sentence only for a snooze length above 0, places Stop
    // beside it or alone in the middle. Whether the ring is heard is told
    // afterwards, by setOutputState().
    static WindowDialog& showRing(App& app, qint64 snoozeMinutes);
    // The open dialog, or null.
    static WindowDialog* ifOpen();
    // Builds the dialog of a coming ring ahead of its second, hidden: its
    // native window made, styled and drawn once off screen, so that showRing()
    // only has to map it. Nothing is shown, focused or listed by the desktop
    // until then. Does nothing while one is prepared or open.
    static void prepare(App& app, qint64 snoozeMinutes);
    // The prepared dialog no ring has taken yet, or null.
    static WindowDialog* ifPrepared();
    // Destroys the prepared dialog with its native window, when the ring it
    // was made for does not come after all.
    static void releasePrepared();
    // Closes and destroys the open dialog; nothing happens when none is open.
    static void closeDialog();

    // Says, while it is so, that the ring is not heard and why: no sound
    // output could be opened, or the one it plays on is muted or suspended.
    // Says nothing while the output is still opening.
    void setOutputState(platform::OutputState state);

    QWidget* CanvasIcon;
    QPushButton* PushStop;
    LineBreakLabel* Label1;
    QPushButton* PushSnooze;
    QLabel* LabelNoSound;

    void PushStop_Action();
    void PushSnooze_Action();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    explicit WindowDialog(App& app);
    void offerSnooze(qint64 minutes);
    void Event_Paint();

    App& app;
};
