/*
 * Keeps one process-wide configuration, built on first use, and compares its build numbers with
 * this build's.
 */
#include "modules/config/app_config.h"

#include "services/api_client.h"
#include "services/json_read.h"
#include "services/version.h"

using namespace Qt::StringLiterals;

namespace app_config {

namespace {
AppConfig &current()
{
    static AppConfig config = AppConfig::initial();
    return config;
}
} // namespace

const AppConfig &app()
{
    return current();
}

void setApp(AppConfig config)
{
    current() = std::move(config);
}

QCoro::Task<> getConfigs()
{
    const ApiResponse response = co_await apiGet(u"config"_s);
    setApp(AppConfig::fromJson(json_read::asObject(response.data, "config"_L1)));
}

bool isObsoleteApp()
{
    // Inclusive, unlike the update check: with obsoleteNumber 7, build 7 is obsolete and build 8
    // is not.
    return app().obsoleteNumber >= kBuildNumber;
}

bool isUpdateApp()
{
    return app().buildNumber > kBuildNumber;
}

} // namespace app_config
