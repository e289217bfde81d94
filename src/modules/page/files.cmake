list(APPEND CORE_SOURCES
    modules/page/page_repository.h modules/page/page_repository.cpp)
