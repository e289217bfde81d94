list(APPEND CORE_SOURCES
    services/api_client.h services/api_client.cpp
    services/api_interceptor.h services/api_interceptor.cpp
    services/api_path.h services/api_path.cpp
    services/user_digest.h
    services/app_exception.h services/app_exception.cpp
    services/autostart.h services/autostart.cpp
    services/database_service.h services/database_service.cpp
    services/desktop_notifications.h services/desktop_notifications.cpp
    services/desktop_opener.h services/desktop_opener.cpp
    services/detached_task.h services/detached_task.cpp
    services/device_settings.h services/device_settings.cpp
    services/event_bus.h services/event_bus.cpp
    services/json_read.h services/json_read.cpp
    services/local_store.h services/local_store.cpp
    services/logging.h services/logging.cpp
    services/platform.h services/platform.cpp
    services/record_lists.h
    services/record_util.h
    services/scheduler.h services/scheduler.cpp
    services/service_url.h services/service_url.cpp
    services/task_wait.h
    services/token_keyring.h services/token_keyring.cpp
    services/version.h services/version.cpp)
