list(APPEND CORE_SOURCES screens/favorite/favorite_controllers.h screens/favorite/favorite_controllers.cpp)
list(APPEND CORE_QML
    screens/favorite/FavoriteListScreen.qml
    screens/favorite/FavoriteTabView.qml)
