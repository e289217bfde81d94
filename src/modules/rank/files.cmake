list(APPEND CORE_SOURCES
    modules/rank/user_rank.h modules/rank/user_rank.cpp
    modules/rank/rank_repository.h modules/rank/rank_repository.cpp)
