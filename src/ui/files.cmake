list(APPEND CORE_SOURCES
    ui/busy_arc.h ui/busy_arc.cpp
    ui/dialogs.h ui/dialogs.cpp
    ui/digits_validator.h ui/digits_validator.cpp
    ui/html_text.h ui/html_text.cpp
    ui/images.h ui/images.cpp
    ui/loading_overlay.h ui/loading_overlay.cpp
    ui/paged_list.h ui/paged_list.cpp
    ui/status_bar.h ui/status_bar.cpp
    ui/text_field_rules.h ui/text_field_rules.cpp
    ui/text_scroll_engine.h ui/text_scroll_engine.cpp
    ui/toasts.h ui/toasts.cpp
    ui/typography.h ui/typography.cpp)
list(APPEND CORE_QML
    ui/AppBarSimple.qml
    ui/AppScrollBar.qml
    ui/AppSlider.qml
    ui/BoldText.qml
    ui/CachedNetworkImage.qml
    ui/CustomTextField.qml
    ui/DialogHost.qml
    ui/EmptyTestsView.qml
    ui/ErrorView.qml
    ui/FocusRing.qml
    ui/PopupName.qml
    ui/HtmlTextView.qml
    ui/InputDecoration.qml
    ui/LabelView.qml
    ui/LoadMoreView.qml
    ui/MaterialIcon.qml
    ui/OverlayHost.qml
    ui/PlaceholderAppBar.qml
    ui/PlaceholderCard.qml
    ui/PlaceholderImage.qml
    ui/PlaceholderLine.qml
    ui/PlaceholderSlider.qml
    ui/PrimaryText.qml
    ui/SecondaryText.qml
    ui/ScreenBackground.qml
    ui/Shimmer.qml
    ui/Spinner.qml
    ui/TextScroll.qml
    ui/ToastHost.qml)

# Our artwork, addressed as qrc:/assets/images/<name>.svg (see ImageSources::resolve).
file(GLOB _tavirel_artwork CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/images/*.svg)
qt_add_resources(core "artwork" PREFIX "/" BASE ${PROJECT_SOURCE_DIR} FILES ${_tavirel_artwork})
