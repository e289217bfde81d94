list(APPEND CORE_SOURCES
    screens/splash/splash_controller.h screens/splash/splash_controller.cpp)
list(APPEND CORE_QML
    screens/splash/SplashScreen.qml
    screens/splash/ObsoleteScreen.qml
    screens/splash/ErrorScreen.qml)
