#include "platform/x11/X11Activation.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

std::optional<quint32> timeOfStartupId(const QString& id) {
    static const QRegularExpression timePart(QStringLiteral("_TIME([0-9]{1,10})$"));
    const QRegularExpressionMatch match = timePart.match(id);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const quint32 time = match.captured(1).toUInt(&ok);
    if (!ok || time == 0)
        return std::nullopt;
    return time;
}

namespace {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> XcbReply<Reply> owned(Reply* reply) {
    return XcbReply<Reply>(reply, &std::free);
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The X server's clock now, read from the time stamp of a property change.
// The change is made on a connection of its own, so that the event does not
// pass through Qt's event handling.
std::optional<xcb_timestamp_t> serverTimeNow() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    std::optional<xcb_timestamp_t> time;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, 0, window, screens.data->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection);
        // Ends with the event, or with a null event when the connection breaks.
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            std::free(event);
            if (time)
                break;
        }
    }
    xcb_disconnect(connection);
    return time;
}

// Qt asks the window manager for the activation with the time of the last X
// event the program saw. For a window just shown that is fine: Qt waits until
// it is mapped, and the window manager's own changes to it bring a fresh time.
// A window already on the screen is asked for at once, with a time that may
// be minutes old (nothing happened to the program's windows while the user
// typed into another program), and a window manager that guards the focus
// refuses it. This asks again with the time of the click the token stands
// for, or else with the present time.
} // namespace

void activateOnX11(QWidget* widget, const QString& activationToken) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || widget->windowHandle() == nullptr)
        return;
    std::optional<xcb_timestamp_t> time = timeOfStartupId(activationToken);
    if (!time && !widget->windowHandle()->isExposed())
        return;
    if (!time)
        time = serverTimeNow();
    if (!time)
        return;

    xcb_connection_t* connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(widget->winId());
    const xcb_atom_t activeWindow = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t userTime = atomNamed(connection, "_NET_WM_USER_TIME");
    const xcb_atom_t userTimeWindow = atomNamed(connection, "_NET_WM_USER_TIME_WINDOW");
    const auto geometry = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry || activeWindow == XCB_ATOM_NONE || userTime == XCB_ATOM_NONE)
        return;

    // The window's user time lives on the helper window Qt names in _NET_WM_USER_TIME_WINDOW, if any.
    xcb_window_t timeHolder = window;
    const auto holder = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, userTimeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (holder && holder->format == 32 && xcb_get_property_value_length(holder.get()) == 4)
        timeHolder = *static_cast<const xcb_window_t*>(xcb_get_property_value(holder.get()));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, timeHolder, userTime, XCB_ATOM_CARDINAL, 32, 1, &*time);

    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeWindow;
    message.data.data32[0] = 1; // the request comes from an application
    message.data.data32[1] = *time;
    const QWindow* focus = QGuiApplication::focusWindow();
    message.data.data32[2] = focus != nullptr ? static_cast<uint32_t>(focus->winId()) : XCB_NONE;
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace platform
