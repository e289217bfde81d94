list(APPEND CORE_SOURCES
    modules/order/order.h modules/order/order.cpp
    modules/order/order_repository.h modules/order/order_repository.cpp
    modules/order/payment_url.h modules/order/payment_url.cpp)
