#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The program's windows open on the application object. They call it, so
// none may outlive it: each window joins as it opens, and the application's
// end closes every one still open, as the user's close would.
class OpenWindows {
public:
    void add(QWidget* window);
    // Closes every window still open, in the order they opened.
    void closeAll();

private:
    QList<QPointer<QWidget>> windows;
};
