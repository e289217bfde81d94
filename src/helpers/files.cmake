list(APPEND CORE_SOURCES
    helpers/common_helper.h helpers/common_helper.cpp
    helpers/date_time.h helpers/date_time.cpp
    helpers/file_signature.h helpers/file_signature.cpp
    helpers/validators.h helpers/validators.cpp)
