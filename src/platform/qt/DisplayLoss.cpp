#include "platform/qt/DisplayLoss.h"

#include <QString>
#include <QtGlobal>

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
    if (last && saysDisplayLost(type, text)) {
        const std::function<void()> now = std::move(last);
        last = nullptr;
        now();
    }
}

} // namespace

WhenDisplayLost::WhenDisplayLost(std::function<void()> callback) {
    last = std::move(callback);
    before = qInstallMessageHandler(watch);
}

WhenDisplayLost::~WhenDisplayLost() {
    qInstallMessageHandler(before);
    last = nullptr;
}

} // namespace platform
