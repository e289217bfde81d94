#pragma once

#include "modules/config/config_records.h"

#include <QCoroTask>

// The server configuration, held in memory only and replaced as a whole by each load.
namespace app_config {

const AppConfig &app();
void setApp(AppConfig config);

// Loads "config" and makes it the current configuration. Service and reading errors pass up;
// on failure the previous configuration stays.
QCoro::Task<> getConfigs();

// The server no longer supports this build.
bool isObsoleteApp();
// A newer build exists.
bool isUpdateApp();

} // namespace app_config
