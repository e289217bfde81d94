list(APPEND CORE_SOURCES
    modules/test/test_state.h
    modules/test/test_records.h modules/test/test_records.cpp
    modules/test/test_repository.h modules/test/test_repository.cpp)
list(APPEND CORE_SOURCES
    modules/test/test_card.h modules/test/test_card.cpp
    modules/test/leitner_boxes.h modules/test/leitner_boxes.cpp
    modules/test/test_favorite.h modules/test/test_favorite.cpp)
