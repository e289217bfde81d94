list(APPEND CORE_SOURCES screens/test/test_details_controller.h screens/test/test_details_controller.cpp)
list(APPEND CORE_SOURCES screens/test/test_screen_controller.h screens/test/test_screen_controller.cpp)
list(APPEND CORE_QML
    screens/test/TestPageView.qml
    screens/test/TestOptionCard.qml
    screens/test/LeitnerView.qml
    screens/test/TestFavAppButton.qml
    screens/test/TestFavTile.qml
    screens/test/TestDetailsScreen.qml
    screens/test/TestScreen.qml
    screens/test/TestScreenTopBar.qml
    screens/test/TestScreenLoading.qml
    screens/test/TestScreenEmpty.qml
    screens/test/TestScreenSidePanel.qml
    screens/test/TestScreenKeysHelp.qml
    screens/test/TestScreenPager.qml
    screens/test/TestScreenPractice.qml)
