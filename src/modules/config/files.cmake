list(APPEND CORE_SOURCES
    modules/config/algorithm.h modules/config/algorithm.cpp
    modules/config/app_config.h modules/config/app_config.cpp
    modules/config/config_records.h modules/config/config_records.cpp)
