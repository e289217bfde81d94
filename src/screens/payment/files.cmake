list(APPEND CORE_SOURCES
    screens/payment/payment_waiting_controller.h screens/payment/payment_waiting_controller.cpp
    screens/payment/app_restart.h screens/payment/app_restart.cpp)
list(APPEND CORE_QML screens/payment/PaymentWaitingScreen.qml)
