// The catalogue: categories, products in the shop and the user's practice lists, and the
// contents of products.
#include "http_server.h"
#include "json_views.h"
#include "routes.h"
#include "service_context.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Only the exact texts "true" and "1" count; "TRUE", "yes" and a missing parameter are false.
bool truthy(const QString &value)
{
    return value == u"true"_s || value == u"1"_s;
}

// How many questions of this lesson the user still has to answer now (Leitner) or on the
// given day (plan).
int dueCount(ServiceContext &context, qint64 userId, int productId, const QString &state, const QString &day)
{
    // The left join keeps questions that have no box yet, and these count as due. Of five
    // questions, two without a box, one due an hour ago, one due tomorrow and one finished, the
    // result is 3. The user id is bound first because its placeholder stands in the join, ahead of
    // the product's.
    if (state == u"leitner"_s) {
        return context.db()
            .scalar(
                u"SELECT COUNT(*) FROM questions q LEFT JOIN boxes b ON b.user_id = ? AND b.question_id = "
                u"q.id "
                "WHERE q.product_id = ? AND (b.question_id IS NULL OR (b.finished = 0 AND b.removed = 0 AND b.due_at <= ?))"_s,
                {userId, productId, context.clock().nowSecs()})
            .toInt();
    }
    // For a plan the result is 0 unless the lesson is scheduled on that day. Otherwise it counts
    // the lesson's questions minus those the user removed and those answered correctly in plan
    // state on the same day; a wrong answer leaves the question due. The day text is compared as
    // it stands with both plan_days and answers.
    return context.db()
        .scalar(
            u"SELECT COUNT(*) FROM questions q WHERE q.product_id = ? "
            "AND EXISTS (SELECT 1 FROM plan_days WHERE user_id = ? AND day = ? AND product_id = "
            "q.product_id) "
            "AND q.id NOT IN (SELECT question_id FROM boxes WHERE user_id = ? AND removed = 1) "
            "AND q.id NOT IN (SELECT question_id FROM answers WHERE user_id = ? AND day = ? AND state = 'plan' AND correct = 1)"_s,
            {productId, userId, day, userId, userId, day})
        .toInt();
}

// Finds a product by slug and throws unless the viewer owns it, so the caller can use the result
// without a null check. The reference points at the catalogue's own row, not at a copy.
const ProductRow &requireOwnedProduct(ServiceContext &context, Viewer &viewer, const QString &slug)
{
    const ProductRow *product = context.catalogue().productSlug(slug);
    if (!product)
        throw ApiError::invalid(u"productSlug"_s, u"محصول مورد نظر یافت نشد"_s);
    if (!viewer.owns(product->id))
        throw ApiError::badRequest(u"برای مشاهده محتوای این محصول ابتدا آن را خریداری کنید"_s);
    return *product;
}

} // namespace

void registerCatalogueRoutes(HttpServer &server, ServiceContext &context)
{
    server.route("GET", u"api/categories"_s, [&context](const Request &request) {
        QJsonArray data;
        for (const CategoryRow &category : context.catalogue().categories)
            data.append(categoryJson(category));
        Q_UNUSED(request);
        // One page holds every category: the client asks for none other.
        return Response::json(PageWindow{1, qMax(1, int(data.size())), int(data.size())}.envelope(data));
    });

    server.route("GET", u"api/products"_s, [&context](const Request &request) {
        const QString state =
            request.queryValue(u"state"_s).isEmpty() ? u"shop"_s : request.queryValue(u"state"_s);
        if (state != u"shop"_s && state != u"leitner"_s && state != u"plan"_s)
            throw ApiError::invalid(u"state"_s, u"نوع فهرست معتبر نیست"_s);
        // The shop list also works without a user, while the practice lists need one because
        // dueCount reads that user's boxes, plan and answers.
        const qint64 userId =
            state == u"shop"_s ? context.optionalUser(request) : context.requireUser(request);
        Viewer viewer(context, userId);
        const int category = request.queryInt(u"category"_s, 0);
        const int parent = request.queryInt(u"parent"_s, 0);
        const bool featuredOnly = truthy(request.queryValue(u"featured"_s));
        QString day;
        if (state == u"plan"_s) {
            // Only the first ten characters are parsed, so a full ISO timestamp works as well as a
            // plain date. The time and any zone offset are dropped, and the day is the one the
            // client wrote.
            const QDate date = QDate::fromString(request.queryValue(u"dateTime"_s).left(10), Qt::ISODate);
            if (!date.isValid())
                throw ApiError::invalid(u"dateTime"_s, u"تاریخ معتبر نیست"_s);
            day = context.dayKey(date);
        }
        const Catalogue &catalogue = context.catalogue();
        QList<const ProductRow *> matches;
        for (int id : catalogue.productOrder) {
            // The row is dereferenced unchecked, so every id in productOrder must resolve to a
            // product in the catalogue.
            const ProductRow &product = *catalogue.product(id);
            if (category > 0 && product.categoryId != category)
                continue;
            // The featured and parent filters apply to the shop only; category, tested above,
            // applies to all three lists.
            if (state == u"shop"_s) {
                if (featuredOnly && !product.featured)
                    continue;
                if (parent > 0 && product.parentId != parent)
                    continue;
            } else {
                // These checks come first because dueCount runs a query for each lesson that
                // reaches it. Collections are left out, as practice is listed lesson by lesson.
                if (product.isCollection() || product.tests == 0 || !viewer.owns(id))
                    continue;
                if (dueCount(context, userId, id, state, day) == 0)
                    continue;
            }
            matches.append(&product);
        }
        // The window is made after filtering, so its total counts the matches and not the whole
        // catalogue.
        const PageWindow window = pageWindow(request, 10, int(matches.size()));
        QJsonArray data;
        // With 23 matches, an offset of 20 and 10 per page, this takes indexes 20 to 22; an offset
        // past the end gives an empty page.
        for (qsizetype i = window.offset(); i < matches.size() && i < window.offset() + window.perPage; ++i)
            data.append(productJson(context, *matches.at(i), viewer));
        return Response::json(window.envelope(data));
    });

    server.route("GET", u"api/products/<slug>"_s, [&context](const Request &request) {
        const ProductRow *product = context.catalogue().productSlug(request.param(u"slug"_s));
        // The path part is tried as a slug first and as a numeric id only when no slug matches, so
        // a product whose slug is all digits wins over the id.
        if (!product) {
            bool ok = false;
            const int id = request.param(u"slug"_s).toInt(&ok);
            product = ok ? context.catalogue().product(id) : nullptr;
        }
        if (!product)
            throw ApiError::notFound(u"محصول مورد نظر یافت نشد"_s);
        Viewer viewer(context, context.optionalUser(request));
        return Response::json(QJsonObject{{u"data"_s, productJson(context, *product, viewer)}});
    });

    server.route("GET", u"api/contents"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        Viewer viewer(context, userId);
        const ProductRow &product =
            requireOwnedProduct(context, viewer, request.queryValue(u"productSlug"_s));
        // A collection shows its own contents and those of its lessons: product 7 with children 8
        // and 9 gives IN (7,8,9). The ids are integers from the catalogue, so they are joined into
        // the text, while request values go through binds.
        QStringList ids{QString::number(product.id)};
        for (int child : product.children)
            ids.append(QString::number(child));
        QString where = u"WHERE product_id IN ("_s + ids.join(u',') + u")"_s;
        QVariantList binds;
        const QString category = request.queryValue(u"category"_s);
        if (!category.isEmpty()) {
            if (!QStringList{u"media"_s, u"law"_s, u"summary"_s, u"answer"_s}.contains(category))
                throw ApiError::invalid(u"category"_s, u"نوع محتوا معتبر نیست"_s);
            where += u" AND category = ?"_s;
            binds << category;
        } else {
            where += u" AND category <> 'answer'"_s; // answers are read through their questions
        }
        const QString content = request.queryValue(u"content"_s);
        if (!content.isEmpty()) {
            where += u" AND id = ?"_s;
            // This narrows the category condition instead of replacing it, so an answer is found
            // by its id only when category is "answer" too.
            binds << content.toInt();
        }
        // The count and the page use the same condition and binds, which keeps the total in step
        // with the rows.
        const int total = context.db().scalar(u"SELECT COUNT(*) FROM contents "_s + where, binds).toInt();
        const PageWindow window = pageWindow(request, 10, total);
        QVariantList pageBinds = binds;
        // Limit and offset are appended last because their placeholders follow those of the
        // condition.
        pageBinds << window.perPage << window.offset();
        QJsonArray data;
        for (const ContentRow &row : loadContents(
                 context.db(), where + u" ORDER BY product_id, position, id LIMIT ? OFFSET ?"_s, pageBinds))
            data.append(contentJson(context, row, viewer));
        QJsonObject envelope{{u"product"_s, productJson(context, product, viewer)}};
        const QJsonObject paged = window.envelope(data);
        // The paging keys are merged beside product at the top level, not nested under a key of
        // their own.
        for (auto it = paged.begin(); it != paged.end(); ++it)
            envelope.insert(it.key(), it.value());
        return Response::json(envelope);
    });

    server.route("GET", u"api/contents/<key>"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        bool ok = false;
        const int id = request.param(u"key"_s).toInt(&ok);
        const auto content = ok ? loadContent(context.db(), id) : std::nullopt;
        if (!content)
            throw ApiError::notFound(u"محتوای مورد نظر یافت نشد"_s);
        Viewer viewer(context, userId);
        // Ownership is checked against the product the content belongs to, since the request names
        // only the content.
        if (!viewer.owns(content->productId))
            throw ApiError::badRequest(u"برای مشاهده این محتوا ابتدا محصول آن را خریداری کنید"_s);
        return Response::json(QJsonObject{{u"data"_s, contentJson(context, *content, viewer)}});
    });
}

} // namespace service
