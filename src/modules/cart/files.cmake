list(APPEND CORE_SOURCES modules/cart/cart_bloc.h modules/cart/cart_bloc.cpp)
