list(APPEND CORE_SOURCES screens/analysis/analysis_controllers.h screens/analysis/analysis_controllers.cpp
    screens/analysis/grid_rows.h screens/analysis/grid_rows.cpp)
list(APPEND CORE_QML
    screens/analysis/StudyTabsPage.qml
    screens/analysis/StudyTabView.qml
    screens/analysis/StudyCard.qml
    screens/analysis/AnalysisScreen.qml
    screens/analysis/AnalysisTabView.qml
    screens/analysis/AnalysisCard.qml
    screens/analysis/FavoriteTestScreen.qml
    screens/analysis/FavoriteTestTabView.qml
    screens/analysis/FavTestCard.qml)
