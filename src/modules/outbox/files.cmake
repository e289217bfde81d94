list(APPEND CORE_SOURCES modules/outbox/test_outbox.h modules/outbox/test_outbox.cpp)
