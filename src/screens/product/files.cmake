list(APPEND CORE_SOURCES screens/product/product_controllers.h screens/product/product_controllers.cpp)
list(APPEND CORE_QML
    screens/product/ProductBuyScreen.qml
    screens/product/ProductDetailsScreen.qml
    screens/product/ContentDetailsScreen.qml
    screens/product/ContentCard.qml
    screens/product/DialogNoteEditView.qml)
