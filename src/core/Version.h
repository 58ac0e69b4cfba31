#pragma once

// Build constants of the application.
namespace version {
inline constexpr int major = 2022;
inline constexpr int minor = 3;
inline constexpr int bug = 0;
inline constexpr int nonRelease = 70;
inline constexpr int stage = 3; // final release
inline constexpr const char* shortVersion = "2022/3";
inline constexpr const char* packageInfo = "Tockwell ©";
inline constexpr const char* copyright = "© 2022 The Tockwell developers. All rights reserved.";
} // namespace version
