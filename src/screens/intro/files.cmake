list(APPEND CORE_SOURCES screens/intro/intro_controller.h screens/intro/intro_controller.cpp)
list(APPEND CORE_QML screens/intro/IntroScreen.qml)
