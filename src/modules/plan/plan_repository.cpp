/*
 * Builds and sends the two plan requests: a POST that creates a plan and a GET that reads one page
 * of it. For a new plan, the ticks in the packages are first reduced to a list of excluded lesson
 * ids, which goes into the body beside the dates.
 */
#include "modules/plan/plan_repository.h"

#include "helpers/date_time.h"
#include "services/api_client.h"
#include "services/json_read.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace plan_repository {

namespace {

constexpr int kPerPage = 30;

QString serviceDate(QDate date)
{
    return date_time::formatDate(QDateTime(date, QTime(0, 0)), u"en"_s, u"-"_s);
}

} // namespace

QList<qint64> excludedLessons(const QList<QJsonObject> &packages)
{
    QList<qint64> ids;
    for (const QJsonObject &package : packages) {
        // toInt() gives 0 for a missing or non-numeric "checked", so such a package is left out
        // whole.
        const bool wholePackageOut = package.value("checked"_L1).toInt() == 0;
        for (const QJsonValue value : package.value("products"_L1).toArray()) {
            const QJsonObject lesson = json_read::asObject(value, "products"_L1);
            // Only a JSON true counts as ticked; a missing value or the number 1 does not. With
            // lessons 7 (true), 8 (false) and 9 (missing), a package checked 1 adds 8 and 9, and
            // one checked 0 adds all three.
            if (wholePackageOut || lesson.value("checked"_L1) != QJsonValue(true))
                ids.append(Product::fromJson(lesson).id);
        }
    }
    return ids;
}

QJsonObject planBody(const QList<QJsonObject> &packages, QDate endDate, int groups, QDate startDate,
                     const QStringList &weekends)
{
    QJsonArray excludes;
    for (qint64 id : excludedLessons(packages))
        excludes.append(id);
    return QJsonObject{
        {"startDate"_L1, serviceDate(startDate)},
        {"endDate"_L1, serviceDate(endDate)},
        {"weekends"_L1, QJsonArray::fromStringList(weekends)},
        {"excludes"_L1, excludes},
        {"groups"_L1, groups},
    };
}

QCoro::Task<bool> createPlan(QList<QJsonObject> packages, QDate endDate, int groups, QDate startDate,
                             QStringList weekends)
{
    const QJsonObject body = planBody(packages, endDate, groups, startDate, weekends);
    // The reply is not read: a failed request leaves by exception, so the result is never false.
    co_await apiPost(u"plan"_s, body);
    co_return true;
}

QCoro::Task<Plans> getUserPlans(int page)
{
    const QueryParameters query{{u"page"_s, QVariant(page)}, {u"perPage"_s, QVariant(kPerPage)}};
    const ApiResponse response = co_await apiGet(u"plan"_s, query);
    co_return Plans::fromJson(json_read::asObject(response.data, "answer"_L1));
}

} // namespace plan_repository
