list(APPEND CORE_SOURCES
    modules/test/test_state.h
    modules/test/test_records.h modules/test/test_records.cpp
    modules/test/test_repository.h modules/test/test_repository.cpp)
