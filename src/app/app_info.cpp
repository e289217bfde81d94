/*
 * Passes the views' questions about version and updates on to the version functions and
 * app_config, keeping nothing itself.
 */
#include "app/app_info.h"

#include "modules/config/app_config.h"
#include "services/version.h"

AppInfo *AppInfo::create(QQmlEngine *, QJSEngine *)
{
    return new AppInfo; // owned by the engine; it holds no state
}

QString AppInfo::versionName()
{
    return kVersionName;
}

QString AppInfo::fullVersion()
{
    return getGlobalCurrentAppVersion();
}

QString AppInfo::appLink()
{
    return getAppLink();
}

bool AppInfo::isUpdateApp()
{
    return app_config::isUpdateApp();
}

QString getAppLink()
{
    // An empty link counts as none and falls through to the download page.
    if (const auto &url = app_config::app().apkUrl; url && !url->isEmpty())
        return *url;
    return QStringLiteral(TAVIREL_DOWNLOAD_PAGE);
}
