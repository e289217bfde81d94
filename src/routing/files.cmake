list(APPEND CORE_SOURCES routing/pages.h routing/pages.cpp routing/router.h routing/router.cpp)
list(APPEND CORE_QML routing/Navigator.qml)
