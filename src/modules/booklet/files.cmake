list(APPEND CORE_SOURCES
    modules/booklet/booklet.h modules/booklet/booklet.cpp
    modules/booklet/booklet_repository.h modules/booklet/booklet_repository.cpp)
