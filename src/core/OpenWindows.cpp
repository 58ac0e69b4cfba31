#include "core/OpenWindows.h"

#include <utility>

void OpenWindows::add(QWidget* window) {
    // A window closed earlier is gone or going; it needs no place here.
    windows.removeAll(nullptr);
    windows.append(window);
}

void OpenWindows::closeAll() {
    const QList<QPointer<QWidget>> open = std::exchange(windows, {});
    // A window closed before and not yet gone hears its close once more,
    // which each window takes as done already.
    for (const QPointer<QWidget>& window : open) {
        if (window)
            window->close();
    }
}
