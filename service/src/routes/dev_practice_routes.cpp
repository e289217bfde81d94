// Test control for practice journeys, registered only with --dev: the count of pending faults,
// a user's question bookmarks set in one call, and a plan that schedules lessons today with the
// user put into plan mode.
#include "data_generator.h"
#include "http_server.h"
#include "json_views.h"
#include "planner.h"
#include "routes.h"
#include "seed_loader.h"
#include "service_context.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// The user named by "username" (a mobile number), the demo student when the key is absent.
qint64 requireNamedUser(ServiceContext &context, const QJsonObject &body)
{
    const QJsonValue value = body.value(u"username"_s);
    if (!value.isUndefined() && !value.isNull() && !value.isString())
        throw ApiError::invalid(u"username"_s, u"نام کاربری معتبر نیست"_s);
    const QString mobile = value.isString() ? value.toString() : demoAccount().mobile;
    const qint64 userId =
        context.db().scalar(u"SELECT id FROM users WHERE mobile = ?"_s, {mobile}).toLongLong();
    if (userId <= 0)
        throw ApiError::notFound(u"کاربر مورد نظر یافت نشد"_s);
    return userId;
}

// The lessons a slug stands for: the lesson itself, or the lessons of a collection.
QList<int> lessonsOf(const ProductRow &product)
{
    if (!product.isCollection())
        return {product.id};
    return product.children;
}

QString compactJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

void registerDevPracticeRoutes(HttpServer &server, ServiceContext &context)
{
    // How many planned faults are still waiting: a fault is taken when its request arrives, so
    // a test can tell that a held request has reached the service.
    server.route("GET", u"api/dev/faults"_s, [&server](const Request &) {
        return Response::json(QJsonObject{{u"pending"_s, server.faults().pending()}});
    });

    // The answers recorded for a user (?username=, the demo student by default) in the order
    // they were recorded: [{"id", "questionId", "correct", "state"}], so a journey can tell that
    // each answer arrived exactly once.
    server.route("GET", u"api/dev/answers"_s, [&context](const Request &request) {
        QJsonObject who;
        if (request.hasQuery(u"username"_s))
            who.insert(u"username"_s, request.queryValue(u"username"_s));
        const qint64 userId = requireNamedUser(context, who);
        QSqlQuery rows = context.db().exec(
            u"SELECT id, question_id, correct, state FROM answers WHERE user_id = ? ORDER BY id"_s, {userId});
        QJsonArray answers;
        while (rows.next())
            answers.append(QJsonObject{{u"id"_s, rows.value(0).toLongLong()},
                                       {u"questionId"_s, rows.value(1).toLongLong()},
                                       {u"correct"_s, rows.value(2).toInt() != 0},
                                       {u"state"_s, rows.value(3).toString()}});
        return Response::json(QJsonObject{{u"answers"_s, answers}});
    });

    // {"username"?, "questionIds"?: [id, ...], "productSlug"?, "count"?, "replace"?: bool}:
    // bookmarks the given questions for the user (the demo student by default), or the first
    // `count` questions of a package in the order they are practised. Bookmarks already set
    // stay set (nothing is flipped); with "replace" the user's bookmarks become exactly these.
    server.route("POST", u"api/dev/bookmarks"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        const qint64 userId = requireNamedUser(context, body);
        Database &db = context.db();

        QList<int> ids;
        const QJsonValue idsValue = body.value(u"questionIds"_s);
        if (!idsValue.isUndefined() && !idsValue.isNull()) {
            if (!idsValue.isArray())
                throw ApiError::invalid(u"questionIds"_s, u"فهرست سوال ها معتبر نیست"_s);
            for (const QJsonValue &id : idsValue.toArray()) {
                if (!id.isDouble() || id.toDouble() != std::floor(id.toDouble()) ||
                    db.scalar(u"SELECT COUNT(*) FROM questions WHERE id = ?"_s, {id.toInt()}).toInt() == 0)
                    throw ApiError::invalid(u"questionIds"_s, u"سوال مورد نظر یافت نشد"_s);
                ids.append(id.toInt());
            }
        }
        if (body.contains(u"productSlug"_s)) {
            const ProductRow *product =
                context.catalogue().productSlug(body.value(u"productSlug"_s).toString());
            if (!product)
                throw ApiError::invalid(u"productSlug"_s, u"بسته مورد نظر یافت نشد"_s);
            const QJsonValue countValue = body.value(u"count"_s);
            const int count = countValue.isDouble() ? countValue.toInt() : -1;
            if (count < 0 || count > maxGeneratedPerCall)
                throw ApiError::invalid(u"count"_s, u"تعداد معتبر نیست"_s);
            QStringList lessonIds;
            for (int id : lessonsOf(*product))
                lessonIds.append(QString::number(id));
            QSqlQuery q = db.exec(u"SELECT id FROM questions WHERE product_id IN ("_s + lessonIds.join(u',') +
                                      u") ORDER BY product_id, position LIMIT ?"_s,
                                  {count});
            while (q.next())
                ids.append(q.value(0).toInt());
        }

        db.transaction([&]() {
            if (body.value(u"replace"_s).toBool())
                db.exec(u"DELETE FROM test_favorites WHERE user_id = ?"_s, {userId});
            for (int id : std::as_const(ids))
                db.exec(u"INSERT OR IGNORE INTO test_favorites (user_id, question_id) VALUES (?, ?)"_s,
                        {userId, id});
        });
        QJsonArray marked;
        for (int id : std::as_const(ids))
            marked.append(id);
        const int total =
            db.scalar(u"SELECT COUNT(*) FROM test_favorites WHERE user_id = ?"_s, {userId}).toInt();
        return Response::json(QJsonObject{{u"questionIds"_s, marked}, {u"favorites"_s, total}});
    });

    // {"username"?, "productSlugs"?: [slug, ...], "days"?: n}: a plan for the user (the demo
    // student by default) from today (service clock) over n days (30 by default, 1 to 400) in
    // which every listed lesson (a collection stands for its lessons; by default every owned
    // lesson with questions) is first studied today and repeated after the user's own waits;
    // the user is then in plan mode, as after creating a plan and choosing that mode.
    server.route("POST", u"api/dev/plan-mode"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        const qint64 userId = requireNamedUser(context, body);
        Viewer viewer(context, userId);
        const Catalogue &catalogue = context.catalogue();

        const QJsonValue daysValue = body.value(u"days"_s);
        const int days = daysValue.isUndefined() || daysValue.isNull() ? 30 : daysValue.toInt(-1);
        if (!(daysValue.isUndefined() || daysValue.isNull() || daysValue.isDouble()) || days < 1 ||
            days > 400)
            throw ApiError::invalid(u"days"_s, u"تعداد روزها باید بین ۱ تا ۴۰۰ باشد"_s);

        QList<int> lessons;
        const QJsonValue slugsValue = body.value(u"productSlugs"_s);
        if (slugsValue.isUndefined() || slugsValue.isNull()) {
            for (int id : catalogue.productOrder) {
                const ProductRow &product = *catalogue.product(id);
                if (!product.isCollection() && product.tests > 0 && viewer.owns(id))
                    lessons.append(id);
            }
        } else {
            if (!slugsValue.isArray())
                throw ApiError::invalid(u"productSlugs"_s, u"فهرست بسته ها معتبر نیست"_s);
            for (const QJsonValue &slug : slugsValue.toArray()) {
                const ProductRow *product = catalogue.productSlug(slug.toString());
                if (!product)
                    throw ApiError::invalid(u"productSlugs"_s, u"بسته مورد نظر یافت نشد"_s);
                for (int id : lessonsOf(*product)) {
                    if (!lessons.contains(id))
                        lessons.append(id);
                }
            }
        }
        for (int id : std::as_const(lessons)) {
            if (!viewer.owns(id))
                throw ApiError::invalid(u"productSlugs"_s, u"کاربر این بسته را ندارد"_s);
        }
        if (lessons.isEmpty())
            throw ApiError::invalid(u"productSlugs"_s, u"هیچ درسی برای برنامه نیست"_s);

        // Each lesson alone in the range starts on its first day, today, and the planner adds
        // its repetitions after the user's waits rounded to whole days.
        const QDate today = context.clock().today();
        planner::PlanInput input;
        input.start = today;
        input.end = today.addDays(days - 1);
        input.repetitions = viewer.method().groups;
        input.gapDays.clear();
        for (int hours : viewer.method().intervalHours)
            input.gapDays.append(qMax(1, int(std::ceil(hours / 24.0))));
        QList<planner::PlanEntry> entries;
        for (int id : std::as_const(lessons)) {
            input.lessons = {id};
            entries.append(planner::buildPlan(input));
        }

        Database &db = context.db();
        db.transaction([&]() {
            db.exec(u"DELETE FROM plan_days WHERE user_id = ?"_s, {userId});
            db.exec(
                u"INSERT OR REPLACE INTO plans (user_id, start_day, end_day, weekends, excludes, groups) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {userId, context.dayKey(input.start), context.dayKey(input.end), compactJson({}),
                 compactJson({}), input.repetitions});
            for (const planner::PlanEntry &entry : std::as_const(entries))
                db.exec(
                    u"INSERT OR IGNORE INTO plan_days (user_id, day, product_id, repetition) VALUES (?, ?, ?, ?)"_s,
                    {userId, context.dayKey(entry.day), entry.productId, entry.repetition});
            QJsonObject settings = context.userSettings(userId);
            settings.insert(u"plan"_s, true);
            settings.insert(u"userMode"_s, u"plan"_s);
            db.exec(u"UPDATE users SET settings = ? WHERE id = ?"_s,
                    {QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)), userId});
        });

        QJsonArray slugs;
        for (int id : std::as_const(lessons))
            slugs.append(catalogue.product(id)->slug);
        return Response::json(QJsonObject{
            {u"today"_s, context.todayKey()}, {u"lessons"_s, slugs}, {u"entries"_s, int(entries.size())}});
    });
}

} // namespace service
