list(APPEND CORE_SOURCES
    modules/support/ticket.h modules/support/ticket.cpp
    modules/support/support_repository.h modules/support/support_repository.cpp)
