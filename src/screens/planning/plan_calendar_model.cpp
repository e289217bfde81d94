#include "screens/planning/plan_calendar_model.h"

#include "helpers/date_time.h"
#include "modules/plan/plan_repository.h"
#include "ui/range_picker/jalali_range_picker.h"

using namespace Qt::StringLiterals;

PlanRow PlanRow::from(const Plan &plan, qint64 number)
{
    PlanRow row;
    row.id = number;
    row.plan = plan;
    row.title = lessonTitle(plan.product);
    // The weekday and the date come from the one calendar day the service wrote.
    const QDate day = plan.day();
    row.weekday = weekdayName(day);
    row.date = date_time::formatDate(QDateTime(day, QTime(0, 0)));
    return row;
}

QString PlanRow::lessonTitle(const Product &product)
{
    if (product.category)
        return product.category->title + u" - "_s + product.title;
    return product.title;
}

QString PlanRow::weekdayName(QDate day)
{
    static const QStringList names{u"شنبه"_s,      u"یک شنبه"_s,  u"دو شنبه"_s, u"سه شنبه"_s,
                                   u"چهار شنبه"_s, u"پنج شنبه"_s, u"جمعه"_s};
    return day.isValid() ? names[JalaliRangePicker::weekColumn(day)] : QString();
}

PlanCalendarModel::PlanCalendarModel(QObject *parent) : PagedList<PlanRows>(parent) {}

QCoro::Task<PlanRows> PlanCalendarModel::fetch(int page)
{
    // Numbers run on from the rows already shown; a first page starts at 1. (A refresh meanwhile
    // makes this answer stale, so the count read before the request stays right.)
    const qint64 offset = page == 1 ? 0 : qint64(items().size());
    const Plans plans = co_await plan_repository::getUserPlans(page);
    PlanRows rows;
    rows.hasMorePages = plans.hasMorePages;
    rows.data.reserve(plans.data.size());
    for (qsizetype i = 0; i < plans.data.size(); ++i)
        rows.data.append(PlanRow::from(plans.data[i], offset + i + 1));
    co_return rows;
}
