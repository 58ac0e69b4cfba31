// The desktop's clipboard manager on X11 (the freedesktop.org protocol of the
// CLIPBOARD_MANAGER selection and its SAVE_TARGETS target). An X selection is
// served by the program that owns it and is gone once that program is; Qt
// hands it to the manager itself only when its clipboard is destroyed in an
// orderly shutdown, which a fatal exit skips.
#include "platform/OsSpecific.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    return reply ? reply->owner : xcb_window_t(XCB_NONE);
}

} // namespace

bool handClipboardToManager(std::chrono::milliseconds limit) {
    // Other displays (Wayland) have no such manager to hand it to.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;

    // A connection of our own asks the manager and hears its answer; Qt's own
    // connection serves the clipboard to it meanwhile, as it always does.
    Connection connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* x = connection.get();
    if (xcb_connection_has_error(x))
        return false;
    const xcb_atom_t manager = internAtom(x, "CLIPBOARD_MANAGER");
    const xcb_atom_t saveTargets = internAtom(x, "SAVE_TARGETS");
    // An empty property: the manager saves every form the clipboard offers.
    const xcb_atom_t hint = internAtom(x, "TOCKWELL_SAVE_TARGETS");
    if (manager == XCB_ATOM_NONE || saveTargets == XCB_ATOM_NONE || hint == XCB_ATOM_NONE ||
        selectionOwner(x, manager) == XCB_NONE)
        return false;

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t requestor = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, requestor, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(x, requestor, manager, saveTargets, hint, XCB_CURRENT_TIME);
    xcb_flush(x);

    // The manager now asks the clipboard's owner, this process, for the
    // contents: Qt answers while its events are processed. Neither the
    // user's input nor the program's timers run meanwhile.
    const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < limit.count() && !xcb_connection_has_error(x)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
            const bool answer = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                                notify->requestor == requestor && notify->selection == manager;
            // The manager names the property when it saved the contents, none when it did not.
            const bool saved = answer && notify->property != XCB_NONE;
            std::free(event);
            if (answer)
                return saved;
        }
        QCoreApplication::processEvents(flags);
        pollfd ready{xcb_get_file_descriptor(x), POLLIN, 0};
        ::poll(&ready, 1, 10);
    }
    return false;
}

} // namespace platform
