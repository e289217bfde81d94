#pragma once

#include <QString>

// What the program runs on. Decided at build time, so every predicate is a constant.
namespace platform {

constexpr bool isWebApp = false;
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
constexpr bool isLinux = true;
#else
constexpr bool isLinux = false;
#endif
#if defined(Q_OS_MACOS)
constexpr bool isMacOS = true;
#else
constexpr bool isMacOS = false;
#endif
#if defined(Q_OS_WIN)
constexpr bool isWindows = true;
#else
constexpr bool isWindows = false;
#endif
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
constexpr bool isMobile = true;
#else
constexpr bool isMobile = false;
#endif
constexpr bool isDesktop = isWindows || isMacOS || isLinux;
constexpr bool isDesktopOrWeb = isDesktop || isWebApp;

// "linux", "windows", "macOS", "android" or "iOS".
QString platformName();

} // namespace platform
