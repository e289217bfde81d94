list(APPEND CORE_SOURCES screens/test/test_details_controller.h screens/test/test_details_controller.cpp)
list(APPEND CORE_QML
    screens/test/TestPageView.qml
    screens/test/TestOptionCard.qml
    screens/test/LeitnerView.qml
    screens/test/TestFavAppButton.qml
    screens/test/TestFavTile.qml
    screens/test/DetailsContentCard.qml
    screens/test/TestDetailsScreen.qml)
