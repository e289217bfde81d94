#pragma once

#include <QString>

// The build's identity.
inline constexpr QLatin1StringView kVersionName{"1.1.6"};
inline constexpr int kBuildNumber = 10;

// Version name, "+", build number, "-", platform name: "1.1.6+10-linux" on Linux.
QString getGlobalCurrentAppVersion();
