#pragma once

#include "modules/shop/product.h"

#include <QCoroTask>

// The category endpoint: one request through the service client; failures pass up unchanged.
namespace category_repository {

// Every category of the catalogue and of practice, as one page.
QCoro::Task<Categories> getCategories();

} // namespace category_repository
