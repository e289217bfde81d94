list(APPEND CORE_SOURCES
    modules/account/user.h modules/account/user.cpp
    modules/account/user_adapters.h modules/account/user_adapters.cpp
    modules/account/user_state.h modules/account/user_state.cpp
    modules/account/user_event.h modules/account/user_event.cpp
    modules/account/auth_repository.h modules/account/auth_repository.cpp
    modules/account/user_bloc.h modules/account/user_bloc.cpp)
