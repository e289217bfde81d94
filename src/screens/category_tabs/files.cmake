list(APPEND CORE_SOURCES screens/category_tabs/category_tabs.h screens/category_tabs/category_tabs.cpp)
list(APPEND CORE_QML screens/category_tabs/CategoryTabBar.qml)
