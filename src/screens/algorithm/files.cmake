list(APPEND CORE_SOURCES
    screens/algorithm/algorithm_controller.h screens/algorithm/algorithm_controller.cpp)
list(APPEND CORE_QML
    screens/algorithm/AlgorithmCustomizeScreen.qml
    screens/algorithm/ChoiceBox.qml)
