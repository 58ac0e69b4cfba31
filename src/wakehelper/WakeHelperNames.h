#pragma once

#include <QLatin1String>

// The helper's names on the system bus and in polkit, written once; the
// D-Bus policy, the service file and the polkit action installed beside it
// (packaging/wakehelper/) spell the same.
namespace wakehelper::names {
inline constexpr QLatin1String service("org.tockwell.WakeHelper");
inline constexpr QLatin1String path("/org/tockwell/WakeHelper");
inline constexpr QLatin1String interface("org.tockwell.WakeHelper1");
inline constexpr QLatin1String polkitAction("org.tockwell.wake-computer");
} // namespace wakehelper::names
