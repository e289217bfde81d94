#pragma once

#include "modules/booklet/booklet.h"

#include <QCoroTask>

// The booklet endpoint: one request through the service client; failures pass up unchanged.
namespace booklet_repository {

// Ten booklets of one page.
QCoro::Task<Booklets> getBooklets(int page = 1);

} // namespace booklet_repository
