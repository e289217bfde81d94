#pragma once

#include "modules/rank/user_rank.h"

#include <QCoroTask>

// The ranking endpoint: one request through the service client; failures pass up unchanged.
namespace rank_repository {

// Today's ranking of right answers.
QCoro::Task<UserRanks> getRanks();

} // namespace rank_repository
