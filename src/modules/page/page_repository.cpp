/*
 * Fetches one static page with a single GET, then unwraps the reply in two steps, "answer" and
 * then "data", before PageInfo parses the inner object.
 */
#include "modules/page/page_repository.h"

#include "services/api_client.h"
#include "services/api_path.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace page_repository {

QCoro::Task<PageInfo> getPage(QString slug)
{
    const QString path = u"pages/"_s + api_path::segment(slug);
    const ApiResponse response = co_await apiGet(path);
    const QJsonObject answer = json_read::asObject(response.data, "answer"_L1);
    co_return PageInfo::fromJson(json_read::requireObject(answer, "data"_L1));
}

} // namespace page_repository
