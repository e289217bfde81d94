list(APPEND CORE_SOURCES
    screens/planning/planning_controller.h screens/planning/planning_controller.cpp
    screens/planning/plan_calendar_model.h screens/planning/plan_calendar_model.cpp)
list(APPEND CORE_QML
    screens/planning/PlanningScreen.qml
    screens/planning/PlanningForm.qml
    screens/planning/PackageTree.qml
    screens/planning/PlanScreen.qml)
