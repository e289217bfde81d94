#include "app/app_info.h"

#include "app/version.h"
#include "modules/config/app_config.h"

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
