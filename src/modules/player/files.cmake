list(APPEND CORE_SOURCES
    modules/player/audio_item.h modules/player/audio_item.cpp
    modules/player/audio_backend.h modules/player/audio_backend.cpp
    modules/player/mpv_backend.h modules/player/mpv_backend.cpp
    modules/player/player_provider.h modules/player/player_provider.cpp)
