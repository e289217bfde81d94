list(APPEND CORE_SOURCES screens/page/page_controller.h screens/page/page_controller.cpp)
list(APPEND CORE_QML screens/page/PageScreen.qml)
