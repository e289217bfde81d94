/*
 * Joins version name, build number and platform name into one string.
 */
#include "services/version.h"

#include "services/platform.h"

using namespace Qt::StringLiterals;

QString getGlobalCurrentAppVersion()
{
    return kVersionName + u'+' + QString::number(kBuildNumber) + u'-' + platform::platformName();
}
