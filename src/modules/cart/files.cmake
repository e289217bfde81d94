list(APPEND CORE_SOURCES
    modules/cart/cart.h modules/cart/cart.cpp
    modules/cart/cart_repository.h modules/cart/cart_repository.cpp
    modules/cart/cart_bloc.h modules/cart/cart_bloc.cpp)
