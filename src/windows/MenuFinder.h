#pragma once

#include <QMenuBar>

class QMenu;

// The settings window's menu bar: File with Quit, the standard Edit items and
// Help with Debug. One instance serves the whole run; each settings window
// attaches it while open and gives it back when it closes.
class MenuFinder : public QMenuBar {
    Q_OBJECT
public:
    // The one menu bar, built at its first use.
    static MenuFinder& instance();

    // File, Edit and Help, in that order.
    void Untitled0();
    void Untitled1();
    void Untitled2();

    // File > Quit: the orderly quit.
    static void FileQuit_Action();

private:
    MenuFinder();
    // The menu of the bar named `name`, to which an item is added.
    QMenu* menuNamed(const char* name) const;
};
