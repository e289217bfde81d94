#pragma once

#include "modules/account/user.h"

#include <optional>

// What the client knows of the server's configuration. It is held in memory only and filled
// when the configuration is loaded at start; until then the built-in defaults apply.
class ServerConfig
{
public:
    static ServerConfig &instance();

    // The server's default learning method (groups 5; 48, 96, 216 and 336 hours until loaded).
    const Algorithm &algorithm() const { return m_algorithm; }
    void setAlgorithm(const Algorithm &algorithm) { m_algorithm = algorithm; }

    // Where a newer build can be downloaded, when the configuration names a place.
    const std::optional<QString> &apkUrl() const { return m_apkUrl; }
    void setApkUrl(std::optional<QString> url) { m_apkUrl = std::move(url); }

    static Algorithm defaultAlgorithm();

private:
    ServerConfig();
    Algorithm m_algorithm;
    std::optional<QString> m_apkUrl;
};
