// Test control, registered only with --dev: the clock, a reset, fault injection, staff
// answers, the last recovery code, the journal of answered requests and generated data.
// The client never calls these.
#include "data_generator.h"
#include "http_server.h"
#include "json_views.h"
#include "routes.h"
#include "service_context.h"

#include <QJsonDocument>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Both clock routes answer through this, so a change to the clock answers the state after it. The
// today field is the same day key that answers are stored under, not a cut of the now text.
QJsonObject clockJson(ServiceContext &context)
{
    return QJsonObject{{u"now"_s, context.clock().now().toString(Qt::ISODateWithMs)},
                       {u"today"_s, context.todayKey()},
                       {u"frozen"_s, context.clock().isFrozen()}};
}

// How many items of one kind to generate: absent means none; otherwise a whole number from 0
// to maxGeneratedPerCall, or a 422 answer.
int generateCount(const QJsonObject &body, const QString &key)
{
    // Absent and null both count as 0, so a caller names only the kinds it wants.
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull())
        return 0;
    // Anything but a number reads as -1 and is refused, so the text "5" fails. 2.5 differs from
    // its floor 2 and fails too, while 3.0 passes as 3.
    const double count = value.toDouble(-1.0);
    if (!value.isDouble() || count < 0 || count != std::floor(count))
        throw ApiError::invalid(key, u"تعداد باید عددی صحیح و نامنفی باشد"_s);
    // The limit is checked on the double, before the conversion below, because a number such as
    // 1e12 would not fit an int. The same text goes out as the general message and under the
    // field's own key.
    if (count > maxGeneratedPerCall) {
        const QString message = u"در هر درخواست حداکثر %1 مورد ساخته می شود"_s.arg(maxGeneratedPerCall);
        throw ApiError(422, QJsonObject{{u"message"_s, message},
                                        {u"errors"_s, QJsonObject{{key, QJsonArray{message}}}}});
    }
    return int(count);
}

// Ids of 0 or less stand for no row and become null, so that a caller does not take 0 for a real
// id.
QJsonValue idOrNull(int id)
{
    return id > 0 ? QJsonValue(id) : QJsonValue(QJsonValue::Null);
}

// The slug is worked out from the id alone, without a lookup, and is null in the same cases as
// idOrNull.
QJsonValue slugOrNull(int id)
{
    return id > 0 ? QJsonValue(generatedSlug(id)) : QJsonValue(QJsonValue::Null);
}

} // namespace

// The handlers keep references to the server and the context, so both must outlive the registered
// routes. Handlers refuse input by throwing ApiError and answer normally by returning a Response.
void registerDevRoutes(HttpServer &server, ServiceContext &context)
{
    server.route("GET", u"api/dev/clock"_s,
                 [&context](const Request &) { return Response::json(clockJson(context)); });

    // {"now": ISO-8601} freezes the clock there; {"advanceHours": n} or {"advanceDays": n}
    // moves it on; {"system": true} returns to the system clock.
    server.route("POST", u"api/dev/clock"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        // "system" wins over "now" when both are sent. Neither is required: a body with only an
        // advance skips both branches.
        if (body.value(u"system"_s).toBool()) {
            context.clock().followSystem();
        } else if (body.contains(u"now"_s)) {
            // A value that is not text reads as an empty string and so fails the validity check
            // before the clock is touched. A time with Z, such as 2025-03-05T08:00:00Z, is UTC;
            // one without an offset is read as local time.
            const QDateTime instant =
                QDateTime::fromString(body.value(u"now"_s).toString(), Qt::ISODateWithMs);
            if (!instant.isValid())
                throw ApiError::invalid(u"now"_s, u"زمان معتبر نیست"_s);
            context.clock().freezeAt(instant);
        }
        // Missing fields read as 0 and the two add up: 2 hours and 1 day give 26 hours, or 93600
        // seconds. This comes after the freeze, so "now" and an advance in one body move on from
        // the given instant.
        const double hours =
            body.value(u"advanceHours"_s).toDouble() + 24.0 * body.value(u"advanceDays"_s).toDouble();
        if (hours != 0.0)
            context.clock().advanceSecs(qint64(hours * 3600.0));
        return Response::json(clockJson(context));
    });

    server.route("POST", u"api/dev/reset"_s, [&context, &server](const Request &) {
        // The faults belong to the server, which the context holds no reference to, so they are
        // dropped here beside the data. The request journal is left alone; it has its own DELETE
        // route.
        server.faults().clear();
        context.resetData();
        return Response::json(QJsonObject{{u"message"_s, u"داده ها به حالت اولیه برگشت"_s}});
    });

    // Each call adds one fault to those already waiting instead of replacing them. The path is the
    // only required field.
    server.route("POST", u"api/dev/faults"_s, [&server](const Request &request) {
        const QJsonObject &body = request.json();
        Fault fault;
        fault.path = body.value(u"path"_s).toString();
        while (fault.path.startsWith(u'/'))
            fault.path.remove(0, 1);
        if (fault.path.isEmpty())
            throw ApiError::invalid(u"path"_s, u"مسیر را مشخص کنید"_s);
        fault.method = body.value(u"method"_s).toString().toUpper().toLatin1();
        // A missing count, 0 or a negative number all become 1, so an added fault has at least one
        // use.
        fault.remaining = qMax(1, body.value(u"count"_s).toInt(1));
        // Left out, the status stays 0 and the choice falls to the server: the tests expect 503
        // from a fault that sets only "before".
        fault.status = body.value(u"status"_s).toInt(0);
        fault.delayMs = qMax(0, body.value(u"delayMs"_s).toInt(0));
        // The flags need a JSON true. The text "true" reads as false here, unlike in the query
        // values below.
        fault.cut = body.value(u"cut"_s).toBool();
        fault.malformed = body.value(u"malformed"_s).toBool();
        fault.drop = body.value(u"drop"_s).toBool();
        // This decides whether the request leaves a trace. With it the handler does not run and
        // nothing is recorded; without it the handler's changes stand although the caller sees a
        // failure.
        fault.beforeHandler = body.value(u"before"_s).toBool();
        // Unlike delayMs, which holds back the answer, this holds the request before its handler.
        // The request is still handled later, even when the client has given up by then.
        fault.dispatchDelayMs = qMax(0, body.value(u"dispatchDelayMs"_s).toInt(0));
        // {"query": {"featured": "true"}}: only requests with these query values.
        const QJsonObject query = body.value(u"query"_s).toObject();
        // A URL carries only text, so values are turned into the text they would have there: true
        // and "true" both give "true", and the number 2 gives "2".
        for (auto it = query.begin(); it != query.end(); ++it) {
            const QJsonValue value = it.value();
            fault.query.append({it.key(), value.isDouble() ? QString::number(value.toDouble())
                                          : value.isBool() ? (value.toBool() ? u"true"_s : u"false"_s)
                                                           : value.toString()});
        }
        server.faults().add(fault);
        return Response::json(QJsonObject{{u"pending"_s, server.faults().pending()}});
    });

    // The tests call this before each case, so that an unused fault does not hit the next one.
    server.route("DELETE", u"api/dev/faults"_s, [&server](const Request &) {
        server.faults().clear();
        return Response::json(QJsonObject{{u"pending"_s, 0}});
    });

    server.route("POST", u"api/dev/tickets/<id>/reply"_s, [&context](const Request &request) {
        const qint64 ticketId = request.param(u"id"_s).toLongLong();
        // Checked first, so that no reply is posted to a ticket that does not exist. An id that is
        // not a number reads as 0 and goes through the same check.
        if (context.db().scalar(u"SELECT COUNT(*) FROM tickets WHERE id = ?"_s, {ticketId}).toInt() == 0)
            throw ApiError::notFound(u"درخواست پشتیبانی یافت نشد"_s);
        QString message = request.json().value(u"message"_s).toString();
        if (message.isEmpty())
            message =
                u"<p>سلام، درخواست شما بررسی شد. در صورت نیاز به راهنمایی بیشتر در همین گفتگو بنویسید.</p>"_s;
        // Only "completed" has an effect; other values are ignored without an error.
        const QString status = request.json().value(u"status"_s).toString();
        QJsonObject reply = context.postStaffReply(ticketId, message);
        // Set after the reply is posted, so that "completed" is the last word whatever posting
        // does to the status.
        if (status == u"completed"_s)
            context.db().exec(u"UPDATE tickets SET status = 'completed' WHERE id = ?"_s, {ticketId});
        return Response::json(QJsonObject{{u"data"_s, reply}});
    });

    // {"status", "count", "username"?}: `count` more tickets in that status for the student (the
    // demo student unless named), each with the student's message and, unless pending, a staff
    // answer; for paging the ticket tabs.
    server.route("POST", u"api/dev/tickets"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        const QString status = body.value(u"status"_s).toString();
        if (status != u"pending"_s && status != u"answered"_s && status != u"completed"_s)
            throw ApiError::invalid(u"status"_s, u"وضعیت درخواست معتبر نیست"_s);
        const int count = generateCount(body, u"count"_s);
        Database &db = context.db();
        const QString username = body.value(u"username"_s).toString();
        // Without a username the user with the lowest id is taken. MIN over an empty table gives
        // null, which reads as 0 and ends in the 404 below.
        const qint64 userId =
            username.isEmpty()
                ? db.scalar(u"SELECT MIN(id) FROM users"_s).toLongLong()
                : db.scalar(u"SELECT id FROM users WHERE mobile = ?"_s, {username}).toLongLong();
        if (userId <= 0)
            throw ApiError::notFound(u"کاربر یافت نشد"_s);
        const qint64 now = context.clock().nowSecs();
        QJsonArray ids;
        // The tickets and their messages are written in one transaction, so a batch belongs
        // together. A count of 0 writes nothing and answers an empty list.
        db.transaction([&]() {
            for (int i = 1; i <= count; ++i) {
                // Tickets lie an hour apart, the highest number being the newest. With a count of
                // 3 they fall 3, 2 and 1 hours before now, so even the staff answer a minute later
                // is not in the future.
                const qint64 at = now - 3600LL * (count - i + 1);
                // updated_at is a minute after creation, the time of the staff answer written
                // below. Pending tickets get the same value though they have no answer.
                const qint64 id = db.insert(
                    u"INSERT INTO tickets (user_id, subject, status, product_id, question_id, created_at, updated_at) VALUES (?, ?, ?, NULL, NULL, ?, ?)"_s,
                    {userId, u"درخواست آزمایشی شماره %1"_s.arg(i), status, at, at + 60});
                db.exec(
                    u"INSERT INTO ticket_messages (ticket_id, from_support, type, message, created_at) VALUES (?, 0, 'text', ?, ?)"_s,
                    {id, u"متن درخواست آزمایشی شماره %1"_s.arg(i), at});
                if (status != u"pending"_s)
                    db.exec(
                        u"INSERT INTO ticket_messages (ticket_id, from_support, type, message, created_at) VALUES (?, 1, 'text', ?, ?)"_s,
                        {id, u"<p>پاسخ پشتیبانی به درخواست شماره %1</p>"_s.arg(i), at + 60});
                ids.append(id);
            }
            return 0;
        });
        return Response::json(QJsonObject{{u"data"_s, ids}});
    });

    server.route("GET", u"api/dev/recovery-code"_s, [&context](const Request &) {
        // Only the latest code is kept, so the username goes out with it to let the caller see
        // whose it is.
        if (context.lastRecoveryCode.isEmpty())
            throw ApiError::notFound(u"هنوز کدی صادر نشده است"_s);
        return Response::json(
            QJsonObject{{u"code"_s, context.lastRecoveryCode}, {u"username"_s, context.lastRecoveryUser}});
    });

    // {"buildNumber", "obsoleteNumber", "autoReplyMs"}: what the configuration answers and
    // how soon the automatic support answer comes.
    server.route("POST", u"api/dev/config"_s, [&context](const Request &request) {
        // Only fields that hold a number are applied and the rest stay as they are. An empty body
        // therefore changes nothing and just reads the current values.
        const QJsonObject &body = request.json();
        if (body.value(u"buildNumber"_s).isDouble())
            context.buildNumber = body.value(u"buildNumber"_s).toInt();
        if (body.value(u"obsoleteNumber"_s).isDouble())
            context.obsoleteNumber = body.value(u"obsoleteNumber"_s).toInt();
        if (body.value(u"autoReplyMs"_s).isDouble())
            context.setAutoReplyMs(body.value(u"autoReplyMs"_s).toInt());
        return Response::json(QJsonObject{{u"buildNumber"_s, context.buildNumber},
                                          {u"obsoleteNumber"_s, context.obsoleteNumber},
                                          {u"autoReplyMs"_s, context.autoReplyMs()}});
    });

    // The answered requests, oldest first: method, path, query and status, never bodies or
    // headers. Requests to api/dev/ are not kept.
    server.route("GET", u"api/dev/requests"_s, [&server](const Request &) {
        return Response::json(QJsonObject{{u"data"_s, server.journal().toJson()},
                                          {u"capacity"_s, int(server.journal().capacity())}});
    });

    // Clearing right before a request makes that request the first entry, which the tests rely on
    // when they look at the start of the journal.
    server.route("DELETE", u"api/dev/requests"_s, [&server](const Request &) {
        return Response::json(QJsonObject{{u"cleared"_s, int(server.journal().clear())}});
    });

    // {"products": N, "questions": M, "topics": T}: extra lessons, due questions and topics for
    // benchmarks and long paging runs (see data_generator.h for how they are spread).
    server.route("POST", u"api/dev/generate"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        // Unknown keys are refused before anything is made; otherwise a misspelt "question" would
        // quietly generate nothing.
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() != u"products"_s && it.key() != u"questions"_s && it.key() != u"topics"_s)
                throw ApiError::invalid(it.key(), u"فقط products و questions و topics پذیرفته می شود"_s);
        }
        // All three counts are checked before generateData runs, so a bad "topics" adds no
        // products either. The limit holds for each kind on its own, not for their sum.
        const int products = generateCount(body, u"products"_s);
        const int questions = generateCount(body, u"questions"_s);
        const int topics = generateCount(body, u"topics"_s);
        const GeneratedData added = generateData(context, products, questions, topics);
        // A kind that got nothing answers 0 with null ids. The "products" number under "questions"
        // comes from questionProducts and is separate from the products added by this call.
        return Response::json(
            QJsonObject{{u"products"_s, QJsonObject{{u"added"_s, added.products},
                                                    {u"firstId"_s, idOrNull(added.firstProductId)},
                                                    {u"lastId"_s, idOrNull(added.lastProductId)},
                                                    {u"firstSlug"_s, slugOrNull(added.firstProductId)},
                                                    {u"lastSlug"_s, slugOrNull(added.lastProductId)},
                                                    {u"ownedByDemo"_s, added.ownedByDemo}}},
                        {u"questions"_s, QJsonObject{{u"added"_s, added.questions},
                                                     {u"firstId"_s, idOrNull(added.firstQuestionId)},
                                                     {u"lastId"_s, idOrNull(added.lastQuestionId)},
                                                     {u"products"_s, added.questionProducts}}},
                        {u"topics"_s, QJsonObject{{u"added"_s, added.topics},
                                                  {u"firstId"_s, idOrNull(added.firstTopicId)},
                                                  {u"lastId"_s, idOrNull(added.lastTopicId)}}}});
    });

    // {"username", "productSlug"}: gives a user a product as if bought (a collection with its lessons).
    server.route("POST", u"api/dev/grant"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        const qint64 userId =
            context.db()
                .scalar(u"SELECT id FROM users WHERE mobile = ?"_s, {body.value(u"username"_s).toString()})
                .toLongLong();
        // This points into the catalogue held in memory, so it must not be kept across a reload.
        // An unknown slug gives null and ends in the same 404 as an unknown user.
        const ProductRow *product = context.catalogue().productSlug(body.value(u"productSlug"_s).toString());
        if (userId <= 0 || !product)
            throw ApiError::notFound();
        // OR IGNORE skips a row that would clash with an existing one, so a product the user
        // already owns is not an error.
        context.db().exec(u"INSERT OR IGNORE INTO owned (user_id, product_id) VALUES (?, ?)"_s,
                          {userId, product->id});
        // A single lesson has no children, so this loop adds nothing for it. A collection gets its
        // own row above and one more for each lesson.
        for (int child : product->children)
            context.db().exec(u"INSERT OR IGNORE INTO owned (user_id, product_id) VALUES (?, ?)"_s,
                              {userId, child});
        return Response::json(QJsonObject{{u"message"_s, u"محصول به کاربر داده شد"_s}});
    });

    // {"status": "pending" | "paying" | "success" | "fail"}: sets an order's status as the gateway
    // would leave it; answers the order.
    server.route("POST", u"api/dev/orders/<id>"_s, [&context](const Request &request) {
        const qint64 orderId = request.param(u"id"_s).toLongLong();
        const QString status = request.json().value(u"status"_s).toString();
        static const QStringList statuses{u"pending"_s, u"paying"_s, u"success"_s, u"fail"_s};
        // The status goes into the row as sent, so it has to match one of the four words exactly.
        if (!statuses.contains(status))
            throw ApiError::invalid(u"status"_s, u"وضعیت نامعتبر است"_s);
        // An UPDATE that matches no row succeeds silently, so a missing order has to be found
        // here.
        if (context.db().scalar(u"SELECT COUNT(*) FROM orders WHERE id = ?"_s, {orderId}).toLongLong() == 0)
            throw ApiError::notFound(u"سفارش مورد نظر یافت نشد"_s);
        // Only the status changes. Setting "success" writes no owned rows; the grant route does
        // that.
        context.db().exec(u"UPDATE orders SET status = ? WHERE id = ?"_s, {status, orderId});
        return Response::json(QJsonObject{{u"data"_s, orderJson(context, orderId)}});
    });

    // Sets today's ranking: {"peers": [{"name", "lastName", "right", "algorithm" (object or null,
    // stored as given), "userMode"}], "own": right answers of the calling user, or of the user
    // with the given "mobile"}. Every other right answer of today goes, and the demo activity is
    // not added on top today.
    server.route("POST", u"api/dev/ranks"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        qint64 userId = 0;
        // A given mobile decides the user and no token is needed. Without one the request must
        // carry a valid bearer token, or requireUser throws 401.
        if (const QString mobile = body.value(u"mobile"_s).toString(); !mobile.isEmpty()) {
            userId = context.db().scalar(u"SELECT id FROM users WHERE mobile = ?"_s, {mobile}).toLongLong();
            if (userId == 0)
                throw ApiError::notFound(u"کاربر یافت نشد"_s);
        } else {
            userId = context.requireUser(request);
        }
        // Missing peers read as an empty list, which leaves a ranking of the user's own answers
        // alone.
        const QJsonArray peers = body.value(u"peers"_s).toArray();
        if (peers.size() > maxGeneratedPerCall)
            throw ApiError::invalid(u"peers"_s, u"تعداد کاربران زیاد است"_s);
        // The day and the time are read once, so that all rows of this call agree.
        const QString today = context.todayKey();
        const qint64 now = context.clock().nowSecs();
        Database &db = context.db();
        // All generated answers point at the question with the lowest id, since the ranking here
        // needs only their number. With no questions at all the id 0 is stored.
        const QVariant questionId = db.scalar(u"SELECT id FROM questions ORDER BY id LIMIT 1"_s);
        // Writes one row per right answer: a count of 3 gives three rows with the same time, and 0
        // or less gives none.
        auto addAnswers = [&](qint64 user, int count, qint64 at) {
            for (int k = 0; k < count; ++k)
                db.exec(u"INSERT INTO answers (user_id, question_id, correct, state, day, answered_at) "
                        "VALUES (?, ?, 1, 'leitner', ?, ?)"_s,
                        {user, questionId.isNull() ? QVariant(0) : questionId, today, at});
        };
        db.transaction([&]() {
            // This clears the right answers of every user for today, so "own" below is a new total
            // and not an addition. Wrong answers stay.
            db.exec(u"DELETE FROM answers WHERE day = ? AND correct = 1"_s, {today});
            // The value 3 in is_demo marks peers made by an earlier call. Their tokens must go
            // first, because they are found through the users deleted next.
            db.exec(u"DELETE FROM tokens WHERE user_id IN (SELECT id FROM users WHERE is_demo = 3)"_s);
            db.exec(u"DELETE FROM users WHERE is_demo = 3"_s);
            // Records today as a day whose demo activity is already in place, which holds it off
            // until the day changes.
            db.exec(u"INSERT OR REPLACE INTO meta (key, value) VALUES ('demo_activity_day', ?)"_s, {today});
            for (qsizetype i = 0; i < peers.size(); ++i) {
                const QJsonObject peer = peers[i].toObject();
                // The plan flag follows userMode, so the two cannot disagree: "plan" gives true,
                // while a missing mode is stored as "normal" with false.
                QJsonObject settings{{u"userMode"_s, peer.value(u"userMode"_s).toString(u"normal"_s)},
                                     {u"plan"_s, peer.value(u"userMode"_s).toString() == u"plan"_s}};
                // An absent algorithm is stored as an explicit null, so the key exists for each
                // peer.
                settings.insert(u"algorithm"_s, peer.value(u"algorithm"_s).isUndefined()
                                                    ? QJsonValue(QJsonValue::Null)
                                                    : peer.value(u"algorithm"_s));
                // The mobile is built from the position, padded to seven digits: the first peer
                // gets 09390000001. The same numbers come back on each call, so the earlier peers
                // have to be gone by now.
                const qint64 id = db.insert(
                    u"INSERT INTO users (mobile, name, last_name, password_hash, settings, is_demo, "
                    u"created_at) "
                    "VALUES (?, ?, ?, ?, ?, 3, ?)"_s,
                    {u"0939%1"_s.arg(i + 1, 7, 10, QLatin1Char('0')),
                     peer.value(u"name"_s).toString(u"کاربر"_s), peer.value(u"lastName"_s).toString(), u"-"_s,
                     QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)), now});
                // Earlier answers rank first among equal counts: peers keep the order given.
                addAnswers(id, peer.value(u"right"_s).toInt(), now - 3600 + i);
            }
            // Peers answer from an hour ago, one second apart: three of them at now - 3600, - 3599
            // and - 3598. The user's answers are dated now, so at an equal count the user ranks
            // behind them.
            addAnswers(userId, body.value(u"own"_s).toInt(), now);
        });
        return Response::json(QJsonObject{{u"message"_s, u"رده بندی امروز تنظیم شد"_s}});
    });
}

} // namespace service
