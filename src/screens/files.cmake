list(APPEND CORE_QML screens/PlaceholderScreen.qml)
