list(APPEND CORE_QML
    screens/player/PlayerView.qml
    screens/player/VolumeSlider.qml
    screens/player/DurationSlider.qml
    screens/player/PlayerIconButton.qml
    screens/player/InstallMpvDialog.qml
    screens/player/TitleWidget.qml
    screens/player/CodeWidget.qml)
list(APPEND CORE_SOURCES screens/player/mpv_install_info.h screens/player/mpv_install_info.cpp)

# Where the installation dialog sends people for mpv.
set(TAVIREL_MPV_INSTALL_PAGE "https://mpv.io/installation/" CACHE STRING "mpv's installation page")
set(TAVIREL_MPV_AUR_PAGE "https://aur.archlinux.org/packages/mpv-git" CACHE STRING
    "mpv's page in the Arch user repository")
set(TAVIREL_MPV_SNAP_PAGE "https://snapcraft.io/mpv" CACHE STRING "mpv's page in the snap store")
set_source_files_properties(screens/player/mpv_install_info.cpp PROPERTIES COMPILE_DEFINITIONS
    "TAVIREL_MPV_INSTALL_PAGE=\"${TAVIREL_MPV_INSTALL_PAGE}\";TAVIREL_MPV_AUR_PAGE=\"${TAVIREL_MPV_AUR_PAGE}\";TAVIREL_MPV_SNAP_PAGE=\"${TAVIREL_MPV_SNAP_PAGE}\"")
