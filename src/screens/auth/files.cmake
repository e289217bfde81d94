list(APPEND CORE_SOURCES
    screens/auth/auth_form.h screens/auth/auth_form.cpp
    screens/auth/login_controller.h screens/auth/login_controller.cpp
    screens/auth/register_controller.h screens/auth/register_controller.cpp
    screens/auth/recovery_controller.h screens/auth/recovery_controller.cpp)
list(APPEND CORE_QML
    screens/auth/AuthLayout.qml
    screens/auth/AuthField.qml
    screens/auth/AuthButton.qml
    screens/auth/TextLink.qml
    screens/auth/LoginScreen.qml
    screens/auth/RegisterScreen.qml
    screens/auth/RecoveryScreen.qml)
