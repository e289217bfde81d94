list(APPEND CORE_SOURCES screens/progress/progress_controller.h screens/progress/progress_controller.cpp)
list(APPEND CORE_QML
    screens/progress/ProgressScreen.qml
    screens/progress/ProgressHeatmap.qml
    screens/progress/ProgressChart.qml
    screens/progress/ProgressFigure.qml
    screens/progress/ProgressPackageRow.qml)
