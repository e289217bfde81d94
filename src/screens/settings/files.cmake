list(APPEND CORE_SOURCES screens/settings/display_settings.h screens/settings/display_settings.cpp)
list(APPEND CORE_QML
    screens/settings/DialogFontSize.qml
    screens/settings/TextStyleRow.qml
    screens/settings/DialogTestTimer.qml
    screens/settings/DisplayDialogHost.qml
    screens/settings/DisplayToolbarView.qml
    screens/settings/TextDisplayScreen.qml)
