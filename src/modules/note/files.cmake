list(APPEND CORE_SOURCES modules/note/note_repository.h modules/note/note_repository.cpp)
