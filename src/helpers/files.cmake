list(APPEND CORE_SOURCES
    helpers/common_helper.h helpers/common_helper.cpp
    helpers/date_time.h helpers/date_time.cpp
    helpers/validators.h helpers/validators.cpp)
