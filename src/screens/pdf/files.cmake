list(APPEND CORE_SOURCES screens/pdf/pdf_viewer_controller.h screens/pdf/pdf_viewer_controller.cpp)
list(APPEND CORE_QML screens/pdf/PdfViewerScreen.qml)
