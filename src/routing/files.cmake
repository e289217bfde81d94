list(APPEND CORE_SOURCES routing/router.h routing/router.cpp)
list(APPEND CORE_QML routing/Navigator.qml)
