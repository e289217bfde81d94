list(APPEND CORE_SOURCES screens/booklet/booklet_controller.h screens/booklet/booklet_controller.cpp)
list(APPEND CORE_QML
    screens/booklet/BookletFragment.qml
    screens/booklet/BookletCardView.qml
    screens/booklet/BookletIcon.qml
    screens/booklet/AvatarPulse.qml
    screens/booklet/BookletFragmentLoading.qml)
