list(APPEND CORE_SOURCES
    modules/account/user.h modules/account/user.cpp
    modules/account/user_adapters.h modules/account/user_adapters.cpp
    modules/account/user_bloc.h modules/account/user_bloc.cpp)
