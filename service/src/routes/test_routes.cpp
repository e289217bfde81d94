// Practice questions: due pages per source, question details, answers moving questions
// through the repetition boxes, removal from the cycle, and topic progress.
#include "http_server.h"
#include "json_views.h"
#include "routes.h"
#include "service_context.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Serves practice questions and records how the user does on them. A "state" names the source of
// practice and decides which questions a page holds and what an answer does: each answer is
// logged, but only "leitner" and "plan" answers move the question between repetition boxes. The
// boxes table links the handlers, since answering and removing write it and the due pages filter
// by it. The require helpers turn bad input into an error by throwing, so the code after them can
// rely on valid values. Topic progress covers topics with at least one owned question.
const QStringList kStates{u"leitner"_s, u"plan"_s, u"favorite"_s, u"topic"_s, u"law"_s};

// Used for the query value when listing and for the body value when answering. A missing state
// arrives as empty text and is refused like an unknown one, so there is no default source.
QString requireState(const QString &state)
{
    if (!kStates.contains(state))
        throw ApiError::invalid(u"state"_s, u"منبع تمرین معتبر نیست"_s);
    return state;
}

// The product and, for a collection, its lessons; as an SQL list of ids.
QString productIdList(const ProductRow &product)
{
    // The product's own id is always in the list, so the IN (...) it goes into is never empty. A
    // collection 4 with lessons 5 and 6 gives "4,5,6". The text consists of integers and commas
    // only, which is why it can be placed in the SQL instead of being bound.
    QStringList ids{QString::number(product.id)};
    for (int child : product.children)
        ids.append(QString::number(child));
    return ids.join(u',');
}

// Returns a reference into the catalogue, not a copy, so it must not be kept beyond the
// catalogue's own row.
const ProductRow &requireProduct(ServiceContext &context, const QString &slug)
{
    const ProductRow *product = context.catalogue().productSlug(slug);
    if (!product)
        throw ApiError::invalid(u"productSlug"_s, u"بسته مورد نظر یافت نشد"_s);
    return *product;
}

// The meaning of the id depends on the state: a topic for "topic", a law's content for "law".
// Missing, non-numeric, zero and negative values are all refused.
int requireObjectId(const Request &request)
{
    bool ok = false;
    const int id = request.queryValue(u"objectId"_s).toInt(&ok);
    if (!ok || id <= 0)
        throw ApiError::invalid(u"objectId"_s, u"شناسه معتبر نیست"_s);
    return id;
}

// Text that isn't a number skips the query and ends in the same "not found" as an unknown id.
QuestionRow requireQuestion(ServiceContext &context, const QString &idText)
{
    bool ok = false;
    const int id = idText.toInt(&ok);
    const QList<QuestionRow> rows =
        ok ? loadQuestions(context.db(), u"WHERE q.id = ?"_s, {id}) : QList<QuestionRow>{};
    if (rows.isEmpty())
        throw ApiError::notFound(u"سوال مورد نظر یافت نشد"_s);
    return rows.first();
}

// Takes the product of the question, not the question itself, so callers must load the question
// first.
void requireOwnership(Viewer &viewer, int productId)
{
    if (!viewer.owns(productId))
        throw ApiError::badRequest(u"برای دسترسی به این سوال ابتدا بسته آن را خریداری کنید"_s);
}

} // namespace

void registerTestRoutes(HttpServer &server, ServiceContext &context)
{
    server.route("GET", u"api/tests"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QString state = requireState(request.queryValue(u"state"_s));
        Viewer viewer(context, userId);
        const qint64 now = context.clock().nowSecs();
        const QString today = context.todayKey();

        // This text follows "FROM questions q", so it may begin with a join and has to use the
        // alias q. Values must be added to binds in the order in which their question marks appear
        // in the text.
        QString where;
        QVariantList binds;
        QJsonValue productValue = QJsonValue::Null;
        if (state == u"topic"_s || state == u"law"_s) {
            const int objectId = requireObjectId(request);
            where = u"JOIN owned o ON o.product_id = q.product_id AND o.user_id = ? WHERE "_s;
            // The user id comes first because the join precedes the WHERE. Here ownership works as
            // a filter: questions of products the user doesn't own are simply left out instead of
            // causing an error.
            binds << userId;
            if (state == u"topic"_s) {
                where += u"q.topic_id = ?"_s;
            } else {
                where += u"q.id IN (SELECT question_id FROM question_laws WHERE content_id = ?)"_s;
            }
            binds << objectId;
        } else {
            const ProductRow &product = requireProduct(context, request.queryValue(u"productSlug"_s));
            productValue = productJson(context, product, viewer);
            const QString ids = productIdList(product);
            if (state == u"leitner"_s) {
                // Due questions are those without a box, which means never practised, and those
                // whose box is neither finished nor removed and has reached its time. The user id
                // stands in the ON part of the join; in the WHERE it would drop the questions that
                // have no box yet.
                requireOwnership(viewer, product.id);
                where =
                    u"LEFT JOIN boxes b ON b.user_id = ? AND b.question_id = q.id WHERE q.product_id IN ("_s +
                    ids +
                    u") AND (b.question_id IS NULL OR (b.finished = 0 AND b.removed = 0 AND b.due_at <= ?))"_s;
                binds << userId << now;
            } else if (state == u"plan"_s) {
                // Takes the lessons planned for today and leaves out removed questions and those
                // already answered correctly today under "plan". A question answered wrongly stays
                // on the list, so it can be tried again the same day.
                requireOwnership(viewer, product.id);
                where =
                    u"WHERE q.product_id IN (SELECT product_id FROM plan_days WHERE user_id = ? AND day = ? AND product_id IN ("_s +
                    ids +
                    u")) AND q.id NOT IN (SELECT question_id FROM boxes WHERE user_id = ? AND removed = 1) "
                    "AND q.id NOT IN (SELECT question_id FROM answers WHERE user_id = ? AND day = ? AND state = 'plan' AND correct = 1)"_s;
                // Five values in text order: user and day for the planned lessons, user for the
                // removed questions, user and day for today's correct answers.
                binds << userId << today << userId << userId << today;
            } else { // favorite
                where = u"WHERE q.product_id IN ("_s + ids +
                        u") AND q.id IN (SELECT question_id FROM test_favorites WHERE user_id = ?)"_s;
                binds << userId;
            }
        }
        const int total = context.db().scalar(u"SELECT COUNT(*) FROM questions q "_s + where, binds).toInt();
        const PageWindow window = pageWindow(request, 10, total);
        // The page size and offset go into a copy, because they belong only to the page query's
        // LIMIT and OFFSET and not to the count above.
        QVariantList pageBinds = binds;
        pageBinds << window.perPage << window.offset();
        QJsonArray data;
        for (const QuestionRow &question : loadQuestions(
                 context.db(), where + u" ORDER BY q.product_id, q.position LIMIT ? OFFSET ?"_s, pageBinds))
            data.append(testJson(context, question, viewer));
        QJsonObject envelope = window.envelope(data);
        // Null for "topic" and "law", whose questions may come from several products.
        envelope.insert(u"product"_s, productValue);
        return Response::json(envelope);
    });

    server.route("GET", u"api/tests/<id>"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QuestionRow question = requireQuestion(context, request.param(u"id"_s));
        Viewer viewer(context, userId);
        requireOwnership(viewer, question.productId);
        return Response::json(QJsonObject{{u"data"_s, testDetailsJson(context, question, viewer)}});
    });

    server.route("PUT", u"api/tests/<id>"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QJsonObject &body = request.json();
        // The type is checked explicitly because toBool() would turn a missing or malformed value
        // into false and so record a wrong answer.
        if (!body.value(u"correct"_s).isBool())
            throw ApiError::invalid(u"correct"_s, u"نتیجه پاسخ مشخص نیست"_s);
        const bool correct = body.value(u"correct"_s).toBool();
        const QString state = requireState(body.value(u"state"_s).toString());
        const QuestionRow question = requireQuestion(context, request.param(u"id"_s));
        Viewer viewer(context, userId);
        requireOwnership(viewer, question.productId);

        Database &db = context.db();
        const qint64 now = context.clock().nowSecs();
        // Read before the write, so that an answer from a browsing source reports the group the
        // question is in already. The advancing sources replace it below.
        int group = viewer.group(question.id);
        db.transaction([&]() {
            // Logged for every source. The day, state and correct columns are what the "plan"
            // listing uses to hide questions already solved today.
            db.exec(
                u"INSERT INTO answers (user_id, question_id, correct, state, day, answered_at) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {userId, question.id, correct, state, context.todayKey(), now});
            // The advancing sources (spaced repetition and the plan) move questions between
            // boxes by the same rules; browsing sources are practice without consequences.
            if (state != u"leitner"_s && state != u"plan"_s)
                return;
            // Serves as the starting point when the question has no row in boxes yet, which is the
            // case on its first advancing answer.
            leitner::Box box = leitner::freshBox(now);
            QSqlQuery q = db.exec(
                u"SELECT group_id, due_at, finished, removed FROM boxes WHERE user_id = ? AND question_id = ?"_s,
                {userId, question.id});
            // The values are assigned by position, so the SELECT has to name the columns in the
            // order of the box's fields: group, due time, finished, removed.
            if (q.next())
                box = {q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toBool(), q.value(3).toBool()};
            // The new position depends on the old box, the result, the user's own method and the
            // time; the rules themselves aren't repeated here.
            const leitner::Box next = leitner::answer(box, correct, viewer.method(), now);
            // Replaces the earlier row for this user and question, so there is one box per pair
            // whether or not one existed before.
            db.exec(
                u"INSERT OR REPLACE INTO boxes (user_id, question_id, group_id, due_at, finished, removed) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {userId, question.id, next.group, next.dueAt, next.finished, next.removed});
            group = next.group;
        });
        return Response::json(
            QJsonObject{{u"message"_s, u"پاسخ ثبت شد"_s},
                        {u"data"_s, QJsonObject{{u"id"_s, question.id}, {u"groupId"_s, group}}}});
    });

    server.route("DELETE", u"api/tests/<id>"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QuestionRow question = requireQuestion(context, request.param(u"id"_s));
        Viewer viewer(context, userId);
        requireOwnership(viewer, question.productId);
        const qint64 now = context.clock().nowSecs();
        // Removal is a mark, not a deletion. An existing box keeps its group and due time and only
        // gets the flag; a question without a box gets a row in group 1 that is already marked.
        // Deleting the row would have the opposite effect, because the "leitner" listing treats a
        // question without a box as new.
        context.db().exec(u"INSERT INTO boxes (user_id, question_id, group_id, due_at, finished, removed) "
                          u"VALUES (?, ?, 1, ?, 0, 1) "
                          "ON CONFLICT (user_id, question_id) DO UPDATE SET removed = 1"_s,
                          {userId, question.id, now});
        return Response::json(QJsonObject{{u"message"_s, u"سوال از چرخه تکرار حذف شد"_s}});
    });

    server.route("GET", u"api/topics"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        // A category of 0, which is also the default, means all categories; the query tests for it
        // so that one statement serves both cases.
        const int category = request.queryInt(u"category"_s, 0);
        Viewer viewer(context, userId);
        QList<int> topicIds;
        // DISTINCT is needed because the join gives one row per question, while each topic should
        // appear once.
        QSqlQuery q = context.db().exec(
            u"SELECT DISTINCT q.topic_id FROM questions q JOIN owned o ON o.product_id = q.product_id AND "
            u"o.user_id = ? "
            "JOIN topics t ON t.id = q.topic_id WHERE (? = 0 OR t.category_id = ?) ORDER BY q.topic_id"_s,
            {userId, category, category});
        while (q.next())
            topicIds.append(q.value(0).toInt());
        // The full id list is loaded first, so its size is the total and no separate count is
        // needed.
        const PageWindow window = pageWindow(request, 10, int(topicIds.size()));
        QJsonArray data;
        // The check against the list's size handles the last, shorter page: with 23 topics, offset
        // 20 and a page size of 10, only indexes 20 to 22 are read. Progress is worked out just
        // for the topics on the page.
        for (qsizetype i = window.offset(); i < topicIds.size() && i < window.offset() + window.perPage; ++i)
            data.append(viewer.topic(topicIds.at(i)));
        return Response::json(window.envelope(data));
    });
}

} // namespace service
