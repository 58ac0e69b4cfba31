#pragma once

#include <QDialog>

class LineBreakLabel;
class QLabel;
class QPushButton;
class QWidget;

// The ringing dialog: a fixed-size borderless window with the alarm clock's
// picture, the message, Stop and (when a snooze length is set) Snooze. The
// ringing tick fills it; stop, snooze and the ring time-out close it.
class WindowDialog : public QDialog {
    Q_OBJECT
public:
    // The one open dialog; creates and shows one when none is open.
    static WindowDialog& instance();
    // The open dialog, or null.
    static WindowDialog* ifOpen();
    // Closes and destroys the open dialog; nothing happens when none is open.
    static void closeDialog();

    QWidget* CanvasIcon;
    QPushButton* PushStop;
    LineBreakLabel* Label1;
    QPushButton* PushSnooze;
    // Says that no sound output could be opened, while that is so.
    QLabel* LabelNoSound;

    void PushStop_Action();
    void PushSnooze_Action();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    WindowDialog();
    void Event_Paint();
};
