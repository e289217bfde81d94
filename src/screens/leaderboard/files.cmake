list(APPEND CORE_SOURCES
    screens/leaderboard/leaderboard_controller.h screens/leaderboard/leaderboard_controller.cpp)
list(APPEND CORE_QML
    screens/leaderboard/LeaderboardScreen.qml
    screens/leaderboard/RankRow.qml
    screens/leaderboard/DialogRankDetailsView.qml)
