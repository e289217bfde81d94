#include "app/version.h"

#include "services/platform.h"
#include "services/server_config.h"

using namespace Qt::StringLiterals;

QString getGlobalCurrentAppVersion()
{
    return kVersionName + u'+' + QString::number(kBuildNumber) + u'-' + platform::platformName();
}

QString getAppLink()
{
    if (const auto &url = ServerConfig::instance().apkUrl(); url && !url->isEmpty())
        return *url;
    return QStringLiteral(TAVIREL_DOWNLOAD_PAGE);
}
