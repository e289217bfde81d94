list(APPEND CORE_SOURCES screens/shop/shop_controller.h screens/shop/shop_controller.cpp)
list(APPEND CORE_QML
    screens/shop/ShopFragment.qml
    screens/shop/FeaturedProductsView.qml
    screens/shop/FeaturedProductsLoading.qml
    screens/shop/ProductListView.qml
    screens/shop/ProductListLoading.qml
    screens/shop/ProductCard.qml
    screens/shop/CartToggleButton.qml
    screens/shop/SearchScreen.qml)
