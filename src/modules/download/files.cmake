list(APPEND CORE_SOURCES
    modules/download/file_media.h modules/download/file_media.cpp
    modules/download/download_manager.h modules/download/download_manager.cpp
    modules/download/download_manager_helper.h modules/download/download_manager_helper.cpp)
