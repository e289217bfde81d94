#pragma once

#include <QString>

// The build's identity, from the CMake project (its version and TAVIREL_BUILD_NUMBER).
inline constexpr QLatin1StringView kVersionName{TAVIREL_VERSION_NAME};
inline constexpr int kBuildNumber = TAVIREL_BUILD_NUMBER;

// Version name, "+", build number, "-", platform name: "1.1.6+10-linux" on Linux.
QString getGlobalCurrentAppVersion();
