#pragma once

#include "windows/OneWindow.h"

class LineBreakLabel;
class QGroupBox;
class QLabel;

// The About window: name and version, a short text, the alarm clock's
// picture (a click opens the maker's web site) and a feedback link. It is a
// passing window: any key, a click on its background or the activation of
// another window closes it. At most one exists; it is destroyed when it closes.
class WindowAbout : public OneWindow<WindowAbout> {
    Q_OBJECT
    friend class OneWindow<WindowAbout>;

public:
    // The controls, in creation order, which is also their stacking order.
    LineBreakLabel* Label1;
    QLabel* LabelFeedback;
    QGroupBox* GroupBox1;
    QLabel* Canvas1;

    void LabelFeedback_MouseDown();
    void Canvas1_MouseDown();

    static constexpr int contentWidth = 250;
    static constexpr int contentHeight = 310;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit WindowAbout(App& app);
    void Event_Open();
    void Event_Close();
    // Any key, or another window's activation, closes the window.
    void Event_KeyDown();
    void Event_Deactivate();
};
