#pragma once

#include "modules/config/config_records.h"

#include <QCoroTask>

// The static pages endpoint: one request through the service client; failures pass up unchanged.
namespace page_repository {

// One page with its body (HTML in `description`). The slug goes into the path as one segment;
// a slug that could name another endpoint is refused before any request.
QCoro::Task<PageInfo> getPage(QString slug);

} // namespace page_repository
