list(APPEND CORE_SOURCES screens/dashboard/dashboard_controller.h screens/dashboard/dashboard_controller.cpp)
list(APPEND CORE_QML
    screens/dashboard/HomeFragment.qml
    screens/dashboard/CategoryTabView.qml
    screens/dashboard/CategoryTabLoading.qml
    screens/dashboard/ProductTestCard.qml)
