list(APPEND CORE_SOURCES
    app/app_info.h app/app_info.cpp
    app/app_link.h app/app_link.cpp
    app/app_setup.h app/app_setup.cpp
    app/background_mode.h app/background_mode.cpp
    app/daily_reminder.h app/daily_reminder.cpp
    app/desktop_citizen.h app/desktop_citizen.cpp
    app/due_today.h app/due_today.cpp
    app/design_scale.h app/design_scale.cpp
    app/desktop_window.h app/desktop_window.cpp
    app/single_instance.h app/single_instance.cpp
    app/start_at_login.h app/start_at_login.cpp
    app/theme.h app/theme.cpp)
list(APPEND CORE_QML app/App.qml)
