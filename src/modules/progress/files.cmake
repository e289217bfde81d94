list(APPEND CORE_SOURCES
    modules/progress/practice_history.h modules/progress/practice_history.cpp
    modules/progress/progress_stats.h modules/progress/progress_stats.cpp)
