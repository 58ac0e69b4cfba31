#pragma once

#include <QLatin1String>

// The names of the services on the buses that the program talks to, each
// written once. The program's own name on the session bus is the application
// id (core/Names.h); the interfaces that the program's own objects implement
// stand in their classes' D-Bus Interface class info, where Qt reads them.
namespace platform::dbus::busnames {

// The tray protocol's watcher, which learns of items and of the trays that show them.
inline constexpr QLatin1String watcherService("org.kde.StatusNotifierWatcher");
inline constexpr QLatin1String watcherPath("/StatusNotifierWatcher");

// The desktop's notification server.
inline constexpr QLatin1String notificationsService("org.freedesktop.Notifications");
inline constexpr QLatin1String notificationsPath("/org/freedesktop/Notifications");
inline constexpr QLatin1String notificationsInterface("org.freedesktop.Notifications");

// logind on the system bus, which says when the computer sleeps and wakes.
inline constexpr QLatin1String logindService("org.freedesktop.login1");
inline constexpr QLatin1String logindPath("/org/freedesktop/login1");
inline constexpr QLatin1String logindManagerInterface("org.freedesktop.login1.Manager");

} // namespace platform::dbus::busnames
