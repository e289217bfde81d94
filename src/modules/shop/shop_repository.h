#pragma once

#include "modules/shop/catalogue_enums.h"
#include "modules/shop/content.h"
#include "modules/shop/product.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

// The catalogue endpoints. Each is one request through the service client; failures (service
// errors, malformed answers, a slug or key that cannot be a path segment) pass up unchanged.
namespace shop_repository {

// Ten products of one page. Only the arguments given are sent; dateTime goes as its Gregorian
// calendar date ("2025-03-05").
QCoro::Task<Products> getProducts(ProductState state, std::optional<qint64> categoryId = std::nullopt,
                                  std::optional<QDateTime> dateTime = std::nullopt,
                                  std::optional<bool> featured = std::nullopt, int page = 1,
                                  std::optional<qint64> parent = std::nullopt);

QCoro::Task<Product> getProductBySlug(QString slug);

QCoro::Task<Content> getContent(QString key);

// Ten contents of a product, of one kind (a ContentType wire string such as "media") or of all,
// optionally only those that match `content`.
QCoro::Task<Contents> getProductContent(std::optional<QString> category, std::optional<QString> content,
                                        QString productSlug, int page = 1);

} // namespace shop_repository
