list(APPEND CORE_SOURCES
    modules/plan/plan.h modules/plan/plan.cpp
    modules/plan/plan_repository.h modules/plan/plan_repository.cpp)
