// Bookmarks on questions and contents, and notes on contents.
#include "http_server.h"
#include "json_views.h"
#include "routes.h"
#include "service_context.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Accepts the id as a number or as numeric text, so 12 and "12" both give 12. A missing field,
// other text and a fraction such as 2.5 all read as 0 and are refused along with negative ids.
int requireObjectId(const QJsonObject &body)
{
    const QJsonValue value = body.value(u"objectId"_s);
    const int id = value.isDouble() ? value.toInt() : value.toString().toInt();
    if (id <= 0)
        throw ApiError::invalid(u"objectId"_s, u"شناسه معتبر نیست"_s);
    return id;
}

// Hands the checked type back so that callers can wrap the read in one call. They rely on the
// check: once past it, whatever is not "test" is handled as "content" without another test.
QString requireType(const QString &type)
{
    if (type != u"test"_s && type != u"content"_s)
        throw ApiError::invalid(u"type"_s, u"نوع نشانک معتبر نیست"_s);
    return type;
}

// Existence is tested before ownership, so an unknown id gives a 404 and a content of a product
// not owned gives a bad request. Bookmarks and notes both pass through here, which keeps their
// access rule the same.
ContentRow requireOwnedContent(ServiceContext &context, Viewer &viewer, int contentId)
{
    const auto content = loadContent(context.db(), contentId);
    if (!content)
        throw ApiError::notFound(u"محتوای مورد نظر یافت نشد"_s);
    if (!viewer.owns(content->productId))
        throw ApiError::badRequest(u"برای دسترسی به این محتوا ابتدا بسته آن را خریداری کنید"_s);
    return *content;
}

} // namespace

void registerFavoriteRoutes(HttpServer &server, ServiceContext &context)
{
    // The two types give different lists: "test" answers the products that hold bookmarked
    // questions, "content" the bookmarked contents themselves. Both are paged ten at a time by
    // default.
    server.route("GET", u"api/favorites"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QString type = requireType(request.queryValue(u"type"_s));
        // Zero, also the default, means every category.
        const int category = request.queryInt(u"category"_s, 0);
        Viewer viewer(context, userId);
        const Catalogue &catalogue = context.catalogue();
        if (type == u"test"_s) {
            QList<const ProductRow *> products;
            // Follows the catalogue's own order, which thus becomes the paging order. Collections
            // are left out, so only the single products inside them can appear.
            for (int id : catalogue.productOrder) {
                const ProductRow &product = *catalogue.product(id);
                if (product.isCollection() || (category > 0 && product.categoryId != category))
                    continue;
                if (viewer.favoriteCount(id) > 0)
                    products.append(&product);
            }
            // The whole list is gathered before paging because the window needs the total, and the
            // total is known only after the favourites have been counted for each product.
            const PageWindow window = pageWindow(request, 10, int(products.size()));
            QJsonArray data;
            // Both bounds are needed: of 23 products, a window of 10 at offset 20 yields the
            // indexes 20 to 22 and stops at the end of the list. An offset past the end gives an
            // empty page.
            for (qsizetype i = window.offset(); i < products.size() && i < window.offset() + window.perPage;
                 ++i)
                data.append(productJson(context, *products.at(i), viewer));
            return Response::json(window.envelope(data));
        }
        // The count and the page query share this clause, so the total always fits the rows. The
        // category is bound twice: once for the "? = 0" test that switches the filter off, and
        // once for the comparison.
        const QString where =
            u"WHERE id IN (SELECT content_id FROM content_favorites WHERE user_id = ?) "
            "AND product_id IN (SELECT id FROM products WHERE (? = 0 OR category_id = ?))"_s;
        const int total =
            context.db()
                .scalar(u"SELECT COUNT(*) FROM contents "_s + where, {userId, category, category})
                .toInt();
        const PageWindow window = pageWindow(request, 10, total);
        QJsonArray data;
        // The fixed order by id keeps pages from overlapping or skipping rows between requests,
        // which LIMIT and OFFSET alone do not promise.
        for (const ContentRow &content :
             loadContents(context.db(), where + u" ORDER BY id LIMIT ? OFFSET ?"_s,
                          {userId, category, category, window.perPage, window.offset()}))
            data.append(contentJson(context, content, viewer));
        QJsonObject envelope = window.envelope(data);
        // Only the content list carries this key; the answer for "test" returns above without it.
        envelope.insert(u"product"_s, QJsonValue::Null);
        return Response::json(envelope);
    });

    // Each call flips the bookmark; the answer tells the new state.
    server.route("POST", u"api/favorites"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QJsonObject &body = request.json();
        const QString type = requireType(body.value(u"type"_s).toString());
        const int objectId = requireObjectId(body);
        Viewer viewer(context, userId);
        Database &db = context.db();
        bool nowFavorite = false;
        if (type == u"test"_s) {
            const QList<QuestionRow> rows = loadQuestions(db, u"WHERE q.id = ?"_s, {objectId});
            if (rows.isEmpty())
                throw ApiError::notFound(u"سوال مورد نظر یافت نشد"_s);
            // Applies to both directions, so a bookmark on a question whose product the user does
            // not own cannot be removed here either.
            if (!viewer.owns(rows.first().productId))
                throw ApiError::badRequest(u"برای نشان کردن این سوال ابتدا بسته آن را خریداری کنید"_s);
            // The new state is the opposite of the one read before the write, and the same flag
            // then chooses between insert and delete, so the stored row and the answer agree.
            nowFavorite = !viewer.testFavorite(objectId);
            if (nowFavorite)
                db.exec(u"INSERT OR IGNORE INTO test_favorites (user_id, question_id) VALUES (?, ?)"_s,
                        {userId, objectId});
            else
                db.exec(u"DELETE FROM test_favorites WHERE user_id = ? AND question_id = ?"_s,
                        {userId, objectId});
        } else {
            const ContentRow content = requireOwnedContent(context, viewer, objectId);
            // Contents of the category "answer" take no bookmarks, just as they take no notes
            // below.
            if (content.category == u"answer"_s)
                throw ApiError::badRequest(u"پاسخ سوال را نمی توان نشان کرد"_s);
            nowFavorite = !viewer.contentFavorite(objectId);
            if (nowFavorite)
                db.exec(
                    u"INSERT OR IGNORE INTO content_favorites (user_id, content_id, created_at) VALUES (?, ?, ?)"_s,
                    {userId, objectId, context.clock().nowSecs()});
            else
                db.exec(u"DELETE FROM content_favorites WHERE user_id = ? AND content_id = ?"_s,
                        {userId, objectId});
        }
        return Response::json(
            QJsonObject{{u"message"_s, nowFavorite ? u"به نشانک ها اضافه شد"_s : u"از نشانک ها حذف شد"_s},
                        {u"data"_s, QJsonObject{{u"objectId"_s, objectId}, {u"favorite"_s, nowFavorite}}}});
    });

    // Saves, replaces or deletes the user's note on one content, depending on the type of "note".
    // The checks run from the cheapest to those that read the database, and nothing is written
    // until all have passed.
    server.route("POST", u"api/notes"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QJsonObject &body = request.json();
        if (body.value(u"type"_s).toString() != u"content"_s)
            throw ApiError::invalid(u"type"_s, u"یادداشت فقط برای محتوا ثبت می شود"_s);
        const int objectId = requireObjectId(body);
        Viewer viewer(context, userId);
        const ContentRow content = requireOwnedContent(context, viewer, objectId);
        if (content.category == u"answer"_s)
            throw ApiError::badRequest(u"برای پاسخ سوال نمی توان یادداشت گذاشت"_s);
        const QJsonValue note = body.value(u"note"_s);
        // A string saves the note, null or a missing field deletes it, and any other type is
        // refused, so that a number or object is not mistaken for a wish to delete.
        if (!note.isUndefined() && !note.isNull() && !note.isString())
            throw ApiError::invalid(u"note"_s, u"متن یادداشت معتبر نیست"_s);
        // The size counts UTF-16 units, not bytes: a Persian letter counts as one, many emoji as
        // two. Exactly 5000 is still accepted.
        if (note.isString() && note.toString().size() > 5000)
            throw ApiError::invalid(u"note"_s, u"متن یادداشت طولانی است"_s);
        // OR REPLACE lets a second save overwrite the first. An empty string is saved as an empty
        // note; it does not delete the row.
        if (note.isString())
            context.db().exec(u"INSERT OR REPLACE INTO notes (user_id, content_id, note) VALUES (?, ?, ?)"_s,
                              {userId, objectId, note.toString()});
        else
            context.db().exec(u"DELETE FROM notes WHERE user_id = ? AND content_id = ?"_s,
                              {userId, objectId});
        // The answer echoes the stored text, or null after a delete, so a client can update its
        // view without another request.
        return Response::json(QJsonObject{
            {u"message"_s, u"یادداشت ذخیره شد"_s},
            {u"data"_s, QJsonObject{{u"objectId"_s, objectId},
                                    {u"note"_s, note.isString() ? note : QJsonValue(QJsonValue::Null)}}}});
    });
}

} // namespace service
