#pragma once

#include "modules/shop/content.h"

#include <QCoroTask>

// The content bookmark endpoints. Each is one request through the service client; failures pass
// up unchanged.
namespace favorite_repository {

// Ten bookmarked contents of a category.
QCoro::Task<Contents> getFavorites(qint64 categoryId, int page = 1);

// Flips the content's bookmark on the service and returns the bookmark's new state as the service
// answered it (the flipped flag of the item when the answer does not say); posts
// FavoriteUpdatedEvent once the service accepted it.
QCoro::Task<bool> toggleFavorite(Content content);

} // namespace favorite_repository
