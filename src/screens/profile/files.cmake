list(APPEND CORE_SOURCES screens/profile/profile_controller.h screens/profile/profile_controller.cpp)
list(APPEND CORE_QML
    screens/profile/DesktopPreferenceCards.qml
    screens/profile/ProfileFragment.qml
    screens/profile/ProfileTile.qml
    screens/profile/ProfileSectionTitle.qml
    screens/profile/ReminderTimeCard.qml)
