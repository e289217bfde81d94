list(APPEND CORE_SOURCES screens/account/profile_update_controller.h screens/account/profile_update_controller.cpp)
list(APPEND CORE_QML screens/account/ProfileUpdateScreen.qml)
