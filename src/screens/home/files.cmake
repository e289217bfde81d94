list(APPEND CORE_SOURCES screens/home/home_controller.h screens/home/home_controller.cpp)
list(APPEND CORE_QML
    screens/home/HomeScreen.qml
    screens/home/BottomNavbarWidget.qml
    screens/home/NavigationRail.qml)
