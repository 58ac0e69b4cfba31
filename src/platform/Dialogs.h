#pragma once

#include <QString>

namespace platform {

// A modal message box with one button; show() returns when the user closes it.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const QString& text) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    // The process is about to end at once: hands what it put on the clipboard
    // to the desktop's clipboard manager, where one runs, so that it stays
    // there. Returns within a few seconds whatever the manager does.
    virtual void keepAfterExit() = 0;
};

// Opens a web or mailto address with the user's default program.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QString& address) = 0;
};

} // namespace platform
