list(APPEND CORE_QML
    screens/download/DownloaderDialog.qml
    screens/download/DownloaderDialogHost.qml)
