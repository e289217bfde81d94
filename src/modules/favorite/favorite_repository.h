#pragma once

#include "modules/shop/product.h"
#include "modules/test/test_records.h"

#include <QCoroTask>

// The bookmark endpoints. Each is one request through the service client; failures pass up
// unchanged.
namespace favorite_repository {

// Ten packages of a category that hold bookmarked questions; each product's `favorites` is its
// count of them.
QCoro::Task<Products> getTestFavorites(qint64 category, int page = 1);

// Flips the question's bookmark on the service (the new state is the negation of
// test.favorite) and returns true; posts TestUpdatedEvent once the service accepted it.
QCoro::Task<bool> toggleTestFavorite(Test test);

} // namespace favorite_repository
