/*
 * Provides one shared configuration whose algorithm starts from a fixed set of five numbers.
 */
#include "services/server_config.h"

ServerConfig &ServerConfig::instance()
{
    static ServerConfig config;
    return config;
}

ServerConfig::ServerConfig() : m_algorithm(defaultAlgorithm()) {}

Algorithm ServerConfig::defaultAlgorithm()
{
    return Algorithm{5, 48, 96, 216, 336};
}
