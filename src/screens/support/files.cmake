list(APPEND CORE_SOURCES screens/support/support_controllers.h screens/support/support_controllers.cpp)
list(APPEND CORE_QML
    screens/support/SupportScreen.qml
    screens/support/SupportTabView.qml
    screens/support/TicketCard.qml
    screens/support/TicketViewScreen.qml
    screens/support/TicketMessageCard.qml
    screens/support/CreateTicketScreen.qml
    screens/support/FullWidthButton.qml)
