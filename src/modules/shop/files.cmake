list(APPEND CORE_SOURCES
    modules/shop/wire_enum.h
    modules/shop/catalogue_enums.h
    modules/shop/product.h modules/shop/product.cpp
    modules/shop/content.h modules/shop/content.cpp
    modules/shop/shop_repository.h modules/shop/shop_repository.cpp
    modules/shop/category_repository.h modules/shop/category_repository.cpp)
