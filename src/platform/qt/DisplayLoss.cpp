#include "platform/qt/DisplayLoss.h"

#include "platform/ErrorOutput.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::function<void()> last;
QtMessageHandler before = nullptr;

// Qt gives no signal for it: the only thing that comes before its exit(1) is
// its warning, in these words since Qt 5 (the xcb plugin's "The X11
// connection broke (error 1). Did the X11 server die?", the Wayland plugin's
// "The Wayland connection broke. Did the Wayland compositor die?" or "The
// Wayland connection experienced a fatal error: ...").
bool saysDisplayLost(QtMsgType type, const QString& text) {
    return type == QtWarningMsg && (text.startsWith(QLatin1String("The X11 connection broke")) ||
                                    text.startsWith(QLatin1String("The Wayland connection")));
}

void watch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (before)
        before(type, context, text);
    // Only that message, on the thread that runs the display, touches `last`.
    if (saysDisplayLost(type, text) && last) {
        const std::function<void()> now = std::move(last);
        last = nullptr;
        now();
    }
}

struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<Held>* held = nullptr;
QtMessageHandler beforeStart = nullptr;
// The platform plugin starts threads of its own, which may say something too.
std::mutex holding;

void holdAtStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard<std::mutex> lock(holding);
    if (type != QtFatalMsg) {
        held->append({type, QByteArray(context.category), text});
        return;
    }
    // What Qt said first is the reason ("could not connect to display :9");
    // its fatal text only says that no plugin could start.
    const QString reason = held->isEmpty() ? text : held->constFirst().text;
    std::fprintf(stderr, "Tockwell needs a graphical session, and Qt could not open one: %s\n",
                 qPrintable(escapedForTerminal(reason.section(QLatin1Char('\n'), 0, 0).trimmed())));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

DisplayAtStart::DisplayAtStart() {
    held = new QList<Held>;
    beforeStart = qInstallMessageHandler(holdAtStart);
}

void DisplayAtStart::done() {
    QList<Held> messages;
    {
        const std::lock_guard<std::mutex> lock(holding);
        if (held == nullptr)
            return;
        qInstallMessageHandler(beforeStart);
        messages = std::move(*held);
        delete held;
        held = nullptr;
    }
    for (const Held& message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (beforeStart)
            beforeStart(message.type, context, message.text);
    }
}

WhenDisplayLost::WhenDisplayLost(std::function<void()> callback) {
    last = std::move(callback);
    before = qInstallMessageHandler(watch);
}

WhenDisplayLost::~WhenDisplayLost() {
    qInstallMessageHandler(before);
    last = nullptr;
}

} // namespace platform
