// Smart plans: spreading the user's lessons over a date range and paging the schedule.
#include "http_server.h"
#include "json_views.h"
#include "planner.h"
#include "routes.h"
#include "service_context.h"

#include <QJsonDocument>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace service {

// Builds a user's practice schedule and serves it page by page. The POST handler gathers every
// complaint about the dates, rest days, repetitions and exclusions, picks the owned lessons, and
// has planner::buildPlan spread them over the range. Only after validation has passed does it
// replace the stored plan, in one transaction that also switches on the "plan" setting. The GET
// handler reads the resulting plan_days rows back in day order and attaches the product to each.
// Both handlers keep the context by reference, so it must outlive the server.
void registerPlanRoutes(HttpServer &server, ServiceContext &context)
{
    server.route("POST", u"api/plan"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QJsonObject &body = request.json();
        // Only the first ten characters count, so "2024-05-01T08:30:00" is read as 2024-05-01. A
        // missing or malformed value gives an invalid date, which the checks below report.
        const QDate start = QDate::fromString(body.value(u"startDate"_s).toString().left(10), Qt::ISODate);
        const QDate end = QDate::fromString(body.value(u"endDate"_s).toString().left(10), Qt::ISODate);
        Validation validation;
        if (!start.isValid())
            validation.add(u"startDate"_s, u"تاریخ شروع معتبر نیست"_s);
        if (!end.isValid())
            validation.add(u"endDate"_s, u"تاریخ پایان معتبر نیست"_s);
        else if (start.isValid() && end < start)
            validation.add(u"endDate"_s, u"تاریخ پایان باید بعد از تاریخ شروع باشد"_s);
        else if (start.isValid() && start.daysTo(end) > 400)
            validation.add(u"endDate"_s, u"بازه برنامه ریزی حداکثر یک سال است"_s);

        QSet<int> restDays;
        // Leaving the field out means no rest days, while any other value that isn't an array,
        // null included, is refused.
        const QJsonValue weekends = body.value(u"weekends"_s);
        if (!weekends.isUndefined() && !weekends.isArray())
            validation.add(u"weekends"_s, u"روزهای استراحت معتبر نیست"_s);
        for (const QJsonValue &day : weekends.toArray()) {
            bool ok = false;
            // Ids may come as numbers or as numeric text, so 5 and "5" mean the same day. The ok
            // flag only matters for text, which is why the next test accepts a number without it.
            const int id = day.isDouble() ? day.toInt() : day.toString().toInt(&ok);
            if ((day.isDouble() || ok) && id >= 0 && id <= 6)
                restDays.insert(id);
            else
                validation.add(u"weekends"_s, u"روزهای استراحت معتبر نیست"_s);
        }
        // The set holds only distinct ids from 0 to 6, so seven entries mean the whole week; a
        // repeated id doesn't count twice.
        if (restDays.size() >= 7) {
            validation.add(u"weekends"_s, u"روزهای استراحت نمی تواند تمام روز های هفته باشد"_s);
        } else if (start.isValid() && end.isValid() && start <= end) {
            // A range of rest days only (one Friday with Friday resting) would make an empty plan
            // and still replace the old one: refused before anything is deleted.
            bool practiceDay = false;
            // After seven days the weekdays repeat, so later days can't change the answer and the
            // scan stops there even for a long range. It also stops at the first day that isn't a
            // rest day.
            for (QDate day = start; day <= end && start.daysTo(day) < 7 && !practiceDay; day = day.addDays(1))
                practiceDay = !restDays.contains(planner::weekdayId(day));
            if (!practiceDay)
                validation.add(u"weekends"_s, u"در بازه انتخاب شده هیچ روزی برای تست زنی نمی ماند"_s);
        }

        const QJsonValue groupsValue = body.value(u"groups"_s);
        // Any value that isn't a JSON number falls back to 5, even numeric text. A fractional
        // number is read as 0 and so fails the range check below.
        const int groups = groupsValue.isDouble() ? groupsValue.toInt() : 5;
        if (groups < 1 || groups > 5)
            validation.add(u"groups"_s, u"تعداد تکرار باید بین ۱ تا ۵ باشد"_s);

        QSet<int> excludes;
        for (const QJsonValue &id : body.value(u"excludes"_s).toArray())
            excludes.insert(id.isDouble() ? id.toInt() : id.toString().toInt());

        Viewer viewer(context, userId);
        const Catalogue &catalogue = context.catalogue();
        // The input may hold invalid dates at this point. That does no harm because throwIfAny
        // runs before buildPlan uses them.
        planner::PlanInput input;
        input.start = start;
        input.end = end;
        input.restDays = restDays;
        input.repetitions = groups;
        // The nested loops put lessons in category order first and catalogue order within it.
        // Collections, products without tests, products the user doesn't own and excluded ones are
        // left out, as is a product whose category isn't listed.
        for (const CategoryRow &category : catalogue.categories) {
            for (int id : catalogue.productOrder) {
                // The pointer is dereferenced unchecked, so productOrder must hold only ids that
                // the catalogue can find.
                const ProductRow &product = *catalogue.product(id);
                if (product.categoryId == category.id && !product.isCollection() && product.tests > 0 &&
                    viewer.owns(id) && !excludes.contains(id))
                    input.lessons.append(id);
            }
        }
        // The lack of lessons is reported only when nothing else is wrong, so it doesn't pile up
        // on other mistakes.
        if (validation.ok() && input.lessons.isEmpty())
            validation.add(u"excludes"_s, u"تعداد پکیج های انتخابی شما کافی نمی باشد"_s);
        // Everything up to here only reads. A refused request therefore leaves the existing plan
        // untouched.
        validation.throwIfAny();

        // The plan's repetitions follow the user's own waits, rounded to whole days.
        input.gapDays.clear();
        // Waits are rounded up and never fall below one day: 8 hours gives 1, 36 hours gives 1.5
        // and so 2, and 48 hours gives exactly 2. The list is cleared first so that only these
        // waits remain in it.
        for (int hours : viewer.method().intervalHours)
            input.gapDays.append(qMax(1, int(std::ceil(hours / 24.0))));
        const QList<planner::PlanEntry> entries = planner::buildPlan(input);

        Database &db = context.db();
        // The old days are deleted before the new ones are inserted; otherwise days of the former
        // plan would remain mixed into the new schedule. The transaction keeps both steps
        // together.
        db.transaction([&]() {
            db.exec(u"DELETE FROM plan_days WHERE user_id = ?"_s, {userId});
            QJsonArray restArray;
            // Rest days are stored as text and exclusions as numbers, for example ["5","6"] and
            // [12,30]. Code reading the plans row has to expect both forms. The element order
            // follows the sets and has no meaning.
            for (int day : restDays)
                restArray.append(QString::number(day));
            QJsonArray excludeArray;
            for (int id : excludes)
                excludeArray.append(id);
            db.exec(
                u"INSERT OR REPLACE INTO plans (user_id, start_day, end_day, weekends, excludes, groups) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {userId, context.dayKey(start), context.dayKey(end),
                 QString::fromUtf8(QJsonDocument(restArray).toJson(QJsonDocument::Compact)),
                 QString::fromUtf8(QJsonDocument(excludeArray).toJson(QJsonDocument::Compact)), groups});
            for (const planner::PlanEntry &entry : entries)
                db.exec(
                    u"INSERT OR IGNORE INTO plan_days (user_id, day, product_id, repetition) VALUES (?, ?, ?, ?)"_s,
                    {userId, context.dayKey(entry.day), entry.productId, entry.repetition});
            // The settings are stored as one JSON text, so the whole object is read, given the one
            // flag and written back. Writing only the flag would drop the user's other settings.
            QJsonObject settings = context.userSettings(userId);
            settings.insert(u"plan"_s, true);
            db.exec(u"UPDATE users SET settings = ? WHERE id = ?"_s,
                    {QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)), userId});
        });
        return Response::json(QJsonObject{{u"message"_s, u"برنامه هوشمند ساخته شد"_s},
                                          {u"data"_s, QJsonObject{{u"entries"_s, int(entries.size())}}}});
    });

    server.route("GET", u"api/plan"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        Database &db = context.db();
        const int total = db.scalar(u"SELECT COUNT(*) FROM plan_days WHERE user_id = ?"_s, {userId}).toInt();
        const PageWindow window = pageWindow(request, 30, total);
        Viewer viewer(context, userId);
        // The join with products is there for the sort: lessons of the same day follow their
        // position.
        QSqlQuery q =
            db.exec(u"SELECT d.day, d.product_id FROM plan_days d JOIN products p ON p.id = d.product_id "
                    "WHERE d.user_id = ? ORDER BY d.day, p.position LIMIT ? OFFSET ?"_s,
                    {userId, window.perPage, window.offset()});
        QJsonArray data;
        while (q.next()) {
            // A product the catalogue doesn't know is skipped, so a page can hold fewer entries
            // than its size.
            const ProductRow *product = context.catalogue().product(q.value(1).toInt());
            if (!product)
                continue;
            // The stored day is sent as a date and time at midnight, with no time zone given.
            data.append(QJsonObject{{u"dateTime"_s, QString(q.value(0).toString() + u"T00:00:00"_s)},
                                    {u"product"_s, productJson(context, *product, viewer)}});
        }
        return Response::json(window.envelope(data));
    });
}

} // namespace service
