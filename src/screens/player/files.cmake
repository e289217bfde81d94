list(APPEND CORE_QML screens/player/PlayerView.qml)
