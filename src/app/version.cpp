/*
 * Builds the version text in the form name+build-platform and picks the download link: a
 * configured, non-empty apkUrl wins over the built-in page.
 */
#include "app/version.h"

#include "services/platform.h"
#include "modules/config/app_config.h"

using namespace Qt::StringLiterals;

QString getGlobalCurrentAppVersion()
{
    return kVersionName + u'+' + QString::number(kBuildNumber) + u'-' + platform::platformName();
}

QString getAppLink()
{
    if (const auto &url = app_config::app().apkUrl; url && !url->isEmpty())
        return *url;
    return QStringLiteral(TAVIREL_DOWNLOAD_PAGE);
}
