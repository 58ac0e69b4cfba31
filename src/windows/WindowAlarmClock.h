#pragma once

#include "windows/MnemonicLabel.h"
#include "windows/OneWindow.h"

#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

// What the settings window's pop-ups show, as numbers where they show numbers.
struct AlarmPicks {
    qint64 hour = 0;
    qint64 minute = 0;
    QString sound;
    qint64 snooze = 0;
};

// The settings window: the alarm hour and minute, the sound and the snooze
// length as four pop-ups, and Cancel or Save & Start. It holds no settings of
// its own: the application fills it when it opens and takes its picks when the
// user saves. At most one exists; it is destroyed when it closes.
class WindowAlarmClock : public OneWindow<WindowAlarmClock> {
    Q_OBJECT
    friend class OneWindow<WindowAlarmClock>;

public:
    ~WindowAlarmClock() override;

    // The content area below the menu bar, which holds every control.
    QWidget* content;

    // The controls, in creation order, which is also their stacking order.
    QLabel* LabelCopyright;
    QLabel* LabelHeader;
    QFrame* Line1;
    QGroupBox* GroupBox1;
    MnemonicLabel* LabelAlMin;
    MnemonicLabel* Label4;
    QComboBox* PopupMinute;
    QComboBox* PopupHour;
    MnemonicLabel* Label1;
    QComboBox* PopupSound;
    MnemonicLabel* Label2;
    MnemonicLabel* Label5;
    MnemonicLabel* LabelSnMin;
    QComboBox* PopupSnooze;
    QLabel* LabelVersion;
    QPushButton* PushSaveStart;
    QPushButton* PushCancel;

    void PopupMinute_Change();
    void PopupHour_Change();
    void PopupSound_Change();
    void PopupSnooze_Change();
    void PushSaveStart_Action();
    void PushCancel_Action();

    // What the pop-ups show now.
    AlarmPicks picks() const;

    // The menus and items of the attached menu bar, found by their names; null once detached.
    QMenu* HelpMenu() const;
    QAction* HelpDebug() const;
    QMenu* EditMenu() const;
    QAction* EditSelectAll() const;
    QAction* EditSeparator2() const;
    QAction* EditClear() const;
    QAction* EditPaste() const;
    QAction* EditCopy() const;
    QAction* EditCut() const;
    QAction* EditSeparator1() const;
    QAction* EditUndo() const;
    QMenu* FileMenu() const;
    QAction* FileQuit() const;

    // Size of the content area, in design units.
    static constexpr int contentWidth = 380;
    static constexpr int contentHeight = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    explicit WindowAlarmClock(App& app);
    void layoutStep();
    void createControls();
    void Event_Open();
    void Event_Close();
    void Event_Moved();
    // Runs the key rules; true when they closed the window.
    bool Event_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers);
    // Escape and Return press the cancel and default buttons; the rest go to the key rules.
    bool handleKey(QKeyEvent& event);
    // Sets the caption of PushSaveStart from one pop-up's comparison with its stored value.
    void captionRule(bool sameAsStored);
    // The rule of a pop-up of numbers: its unit label, when it has one, says
    // "minute." or "minutes.", and the caption compares it with `stored`.
    void numberRule(QComboBox* popup, MnemonicLabel* unitLabel, qint64 stored);
    void detachMenuBar();
    template <typename T> T* menuItem(const char* name) const;
    // Where the content area lies on the screen, and its size.
    QRect contentRect() const;
};
