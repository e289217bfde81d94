list(APPEND CORE_SOURCES screens/cart/cart_controller.h screens/cart/cart_controller.cpp)
list(APPEND CORE_QML
    screens/cart/CartScreen.qml
    screens/cart/CartEmptyView.qml
    screens/cart/CartLine.qml)
