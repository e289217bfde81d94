list(APPEND CORE_SOURCES
    modules/favorite/favorite_repository.h modules/favorite/favorite_repository.cpp
    modules/favorite/content_favorites.h modules/favorite/content_favorites.cpp)
