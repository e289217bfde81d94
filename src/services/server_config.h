#pragma once

#include "modules/config/app_config.h"

// Transitional view of the server configuration; new code uses app_config directly.
class ServerConfig
{
public:
    static ServerConfig &instance()
    {
        static ServerConfig config;
        return config;
    }
    const Algorithm &algorithm() const { return app_config::app().algorithm; }
};
