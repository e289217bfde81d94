/*
 * Turns catalogue, content and question rows plus one user's state into the JSON objects the
 * service answers with. The load functions run a SELECT with a tail given by the caller and copy
 * the rows into plain structs; the JSON builders combine these with catalogue lookups and a
 * Viewer. The Viewer queries the user's sets and maps at first need and then answers from memory,
 * so the builders of one response should share one instance. Viewer::topic() caches what
 * topicJson() computes, while topicJson() asks the Viewer only for the user id and method, which
 * keeps the two from recursing.
 */
#include "json_views.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace service {

namespace {

QJsonValue nullable(const QVariant &value)
{
    // A QVariant that was never set also counts as null, so unset fields and NULL columns both
    // come out as JSON null.
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue::fromVariant(value);
}

// Columns are read by position, so these indexes and the SELECT list in loadContents() must change
// together. A NULL text column becomes an empty string, which contentJson() turns back into null
// for title and description.
ContentRow contentFrom(const QSqlQuery &q)
{
    ContentRow row;
    row.id = q.value(0).toInt();
    row.productId = q.value(1).toInt();
    row.category = q.value(2).toString();
    row.type = q.value(3).toString();
    row.title = q.value(4).toString();
    row.description = q.value(5).toString();
    return row;
}

} // namespace

std::optional<ContentRow> loadContent(Database &db, int id)
{
    const auto rows = loadContents(db, u"WHERE id = ?"_s, {id});
    // An id with no row is an ordinary result: testDetailsJson() turns it into an empty answer
    // object or a null summary.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// The tail is joined to the SQL as it stands, so it should be fixed text with one ? per bind, in
// the same order; values belong in binds.
QList<ContentRow> loadContents(Database &db, const QString &whereAndOrder, const QVariantList &binds)
{
    QSqlQuery q = db.exec(
        u"SELECT id, product_id, category, type, title, description FROM contents "_s + whereAndOrder, binds);
    QList<ContentRow> rows;
    while (q.next())
        rows.append(contentFrom(q));
    return rows;
}

// The table has the alias q, so a tail that joins other tables can still name question columns
// without ambiguity.
QList<QuestionRow> loadQuestions(Database &db, const QString &whereAndOrder, const QVariantList &binds)
{
    QSqlQuery q = db.exec(
        u"SELECT q.id, q.product_id, q.topic_id, q.title, q.options, q.answer_id, q.summary_id FROM questions q "_s +
            whereAndOrder,
        binds);
    QList<QuestionRow> rows;
    while (q.next()) {
        QuestionRow row;
        row.id = q.value(0).toInt();
        row.productId = q.value(1).toInt();
        row.topicId = q.value(2).toInt();
        row.title = q.value(3).toString();
        // The options are stored as JSON text. Text that does not parse, or is not an array, gives
        // an empty array and no error.
        row.options = QJsonDocument::fromJson(q.value(4).toString().toUtf8()).array();
        row.answerId = q.value(5).toInt();
        // A NULL summary_id reads as 0, which testDetailsJson() takes to mean no summary.
        row.summaryId = q.value(6).toInt();
        rows.append(row);
    }
    return rows;
}

Viewer::Viewer(ServiceContext &context, qint64 userId) : m_context(context), m_userId(userId) {}

// The reference points into this Viewer, so it must not outlive it. Rows written to owned after
// the first call are not seen.
const QSet<int> &Viewer::ownedIds()
{
    if (!m_owned) {
        // The set is created before the query, so a user who owns nothing still counts as loaded
        // and is not queried again. An id of 0 or below runs no SQL and keeps the empty set. The
        // other lazy members follow the same pattern.
        m_owned = QSet<int>{};
        if (m_userId > 0) {
            QSqlQuery q =
                m_context.db().exec(u"SELECT product_id FROM owned WHERE user_id = ?"_s, {m_userId});
            while (q.next())
                m_owned->insert(q.value(0).toInt());
        }
    }
    return *m_owned;
}

bool Viewer::owns(int productId)
{
    return ownedIds().contains(productId);
}

// SQL counts the bookmarks per product of the question, and a collection adds up its children:
// lessons with 3 and 4 bookmarks give 7. A product without bookmarks has no entry and reads as 0.
int Viewer::favoriteCount(int productId)
{
    if (!m_favoriteCounts) {
        m_favoriteCounts = QHash<int, int>{};
        if (m_userId > 0) {
            QSqlQuery q = m_context.db().exec(u"SELECT q.product_id, COUNT(*) FROM test_favorites f JOIN "
                                              u"questions q ON q.id = f.question_id "
                                              "WHERE f.user_id = ? GROUP BY q.product_id"_s,
                                              {m_userId});
            while (q.next())
                m_favoriteCounts->insert(q.value(0).toInt(), q.value(1).toInt());
        }
    }
    const ProductRow *product = m_context.catalogue().product(productId);
    if (product && product->isCollection()) {
        int sum = 0;
        for (int child : product->children)
            sum += m_favoriteCounts->value(child);
        return sum;
    }
    return m_favoriteCounts->value(productId);
}

bool Viewer::testFavorite(int questionId)
{
    if (!m_testFavorites) {
        m_testFavorites = QSet<int>{};
        if (m_userId > 0) {
            QSqlQuery q = m_context.db().exec(u"SELECT question_id FROM test_favorites WHERE user_id = ?"_s,
                                              {m_userId});
            while (q.next())
                m_testFavorites->insert(q.value(0).toInt());
        }
    }
    return m_testFavorites->contains(questionId);
}

bool Viewer::contentFavorite(int contentId)
{
    // Content ids and question ids come from different tables and can be equal, so this set must
    // stay apart from m_testFavorites.
    if (!m_contentFavorites) {
        m_contentFavorites = QSet<int>{};
        if (m_userId > 0) {
            QSqlQuery q = m_context.db().exec(u"SELECT content_id FROM content_favorites WHERE user_id = ?"_s,
                                              {m_userId});
            while (q.next())
                m_contentFavorites->insert(q.value(0).toInt());
        }
    }
    return m_contentFavorites->contains(contentId);
}

QJsonValue Viewer::note(int contentId)
{
    if (!m_notes) {
        m_notes = QHash<int, QString>{};
        if (m_userId > 0) {
            QSqlQuery q =
                m_context.db().exec(u"SELECT content_id, note FROM notes WHERE user_id = ?"_s, {m_userId});
            while (q.next())
                m_notes->insert(q.value(0).toInt(), q.value(1).toString());
        }
    }
    const auto it = m_notes->constFind(contentId);
    // Null means that no note row exists; a note stored as an empty string is returned as an empty
    // string.
    return it == m_notes->cend() ? QJsonValue(QJsonValue::Null) : QJsonValue(*it);
}

int Viewer::group(int questionId)
{
    if (!m_groups) {
        // One read of all the user's boxes beats one query per question on a page.
        m_groups = QHash<int, int>{};
        if (m_userId > 0) {
            QSqlQuery q = m_context.db().exec(u"SELECT question_id, group_id FROM boxes WHERE user_id = ?"_s,
                                              {m_userId});
            while (q.next())
                m_groups->insert(q.value(0).toInt(), q.value(1).toInt());
        }
    }
    // A question without a row has not been placed yet and counts as box 1, in line with the
    // default of leitner::Box. Without the explicit 1 it would read as box 0.
    return m_groups->value(questionId, 1);
}

const leitner::Method &Viewer::method()
{
    // A user id of 0 or below gets the configured default method. The choice is held for the
    // Viewer's lifetime, so a change of method shows only in a new Viewer.
    if (!m_method)
        m_method = m_userId > 0 ? m_context.userMethod(m_userId) : m_context.configuredDefaultMethod();
    return *m_method;
}

// Questions on a page often share a topic, and topicJson() runs a counting query on each call, so
// the finished object is kept by topic id.
QJsonObject Viewer::topic(int topicId)
{
    auto it = m_topics.constFind(topicId);
    if (it != m_topics.cend())
        return *it;
    const auto topicRow = m_context.catalogue().topics.value(topicId);
    const QJsonObject json = topicJson(m_context, topicRow, *this);
    m_topics.insert(topicId, json);
    return json;
}

QJsonObject categoryJson(const CategoryRow &category)
{
    return QJsonObject{{u"id"_s, category.id},
                       {u"parent"_s, nullable(category.parent)},
                       {u"title"_s, category.title},
                       {u"image"_s, QJsonValue::Null},
                       {u"slug"_s, category.slug}};
}

// Mixes catalogue data with the viewer's own state ("owned", "favorites"), so the result must not
// be reused for another user. "price" and "salePrice" carry the same value, and keys without a
// source here are sent as null.
QJsonObject productJson(ServiceContext &context, const ProductRow &product, Viewer &viewer)
{
    // The pointer is null when the catalogue has no such category; "categoryId" and "category"
    // then both become null.
    const CategoryRow *category = context.catalogue().category(product.categoryId);
    return QJsonObject{
        {u"id"_s, product.id},
        {u"slug"_s, product.slug},
        {u"categoryId"_s, category ? QJsonValue(category->id) : QJsonValue(QJsonValue::Null)},
        {u"category"_s, category ? QJsonValue(categoryJson(*category)) : QJsonValue(QJsonValue::Null)},
        {u"type"_s, product.type},
        {u"featured"_s, product.featured},
        {u"owned"_s, viewer.owns(product.id)},
        {u"image"_s, context.fileUrl(u"files/images/product-%1.png"_s.arg(product.id))},
        {u"title"_s, product.title},
        {u"description"_s, product.description},
        {u"regularPrice"_s, product.regularPrice},
        {u"price"_s, product.price},
        {u"tests"_s, product.tests},
        {u"pdf"_s, QJsonValue::Null},
        {u"testCreatedAt"_s, context.iso(product.createdAt)},
        {u"totalScore"_s, QJsonValue::Null},
        {u"time"_s, nullable(product.time)},
        {u"medias"_s, product.medias},
        {u"salePrice"_s, product.price},
        {u"favorites"_s, viewer.favoriteCount(product.id)},
        {u"sku"_s, product.sku.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(product.sku)},
    };
}

// Just one of "products" and "collections" is an array and the other is null. Nested entries come
// from productJson(), so they keep "sku" and nest no further.
QJsonObject cartLineJson(ServiceContext &context, const ProductRow &product, Viewer &viewer)
{
    QJsonObject line = productJson(context, product, viewer);
    line.remove(u"sku"_s);
    const Catalogue &catalogue = context.catalogue();
    if (product.isCollection()) {
        QJsonArray lessons;
        for (int child : product.children) {
            if (const ProductRow *lesson = catalogue.product(child))
                lessons.append(productJson(context, *lesson, viewer));
        }
        line.insert(u"products"_s, lessons);
        line.insert(u"collections"_s, QJsonValue::Null);
    } else {
        // A lesson whose parent is not in the catalogue gets an empty array here, not null.
        QJsonArray collections;
        if (const ProductRow *parent = catalogue.product(product.parentId))
            collections.append(productJson(context, *parent, viewer));
        line.insert(u"products"_s, QJsonValue::Null);
        line.insert(u"collections"_s, collections);
    }
    return line;
}

QJsonObject contentJson(ServiceContext &context, const ContentRow &content, Viewer &viewer)
{
    QJsonValue link = QJsonValue::Null;
    // Only media of type pdf or sound gets a signed link, with sound served as "wav"; other
    // content keeps a null link.
    if (content.category == u"media"_s && (content.type == u"pdf"_s || content.type == u"sound"_s))
        link = context.signedMediaUrl(content.id, content.type == u"pdf"_s ? u"pdf"_s : u"wav"_s);
    // Answers carry no bookmark or note, so the Viewer is not asked and its queries are not
    // triggered for them.
    const bool answer = content.category == u"answer"_s;
    return QJsonObject{
        {u"id"_s, content.id},
        {u"category"_s, content.category},
        {u"type"_s, content.type},
        {u"title"_s, content.title.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(content.title)},
        {u"description"_s,
         content.description.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(content.description)},
        {u"link"_s, link},
        {u"favorite"_s, answer ? QJsonValue(false) : QJsonValue(viewer.contentFavorite(content.id))},
        {u"note"_s, answer ? QJsonValue(QJsonValue::Null) : viewer.note(content.id)},
    };
}

// The form without the answer, laws and summary, which testDetailsJson() adds. It runs no query
// per question beyond what the Viewer has yet to load, so it suits lists.
QJsonObject testJson(ServiceContext &context, const QuestionRow &question, Viewer &viewer)
{
    const ProductRow *product = context.catalogue().product(question.productId);
    return QJsonObject{
        {u"id"_s, question.id},
        {u"groupId"_s, viewer.group(question.id)},
        {u"title"_s, question.title},
        {u"options"_s, question.options},
        {u"topic"_s, viewer.topic(question.topicId)},
        {u"product"_s, product ? productJson(context, *product, viewer) : QJsonObject{}},
        {u"favorite"_s, viewer.testFavorite(question.id)},
        {u"note"_s, QJsonValue::Null},
        {u"score"_s, QJsonValue::Null},
    };
}

// Runs up to three content queries per question: answer, laws and summary.
QJsonObject testDetailsJson(ServiceContext &context, const QuestionRow &question, Viewer &viewer)
{
    Database &db = context.db();
    const ProductRow *product = context.catalogue().product(question.productId);
    QJsonObject answer;
    if (const auto row = loadContent(db, question.answerId))
        answer = contentJson(context, *row, viewer);
    QJsonArray laws;
    // The subquery hides question_laws from the outer SELECT, so position is the column of
    // contents; id settles ties and keeps the order stable.
    for (
        const ContentRow &law : loadContents(
            db,
            u"WHERE id IN (SELECT content_id FROM question_laws WHERE question_id = ?) ORDER BY position, id"_s,
            {question.id}))
        laws.append(contentJson(context, law, viewer));
    QJsonValue summary = QJsonValue::Null;
    if (question.summaryId > 0) {
        if (const auto row = loadContent(db, question.summaryId))
            summary = contentJson(context, *row, viewer);
    }
    return QJsonObject{
        {u"id"_s, question.id},
        {u"groupId"_s, viewer.group(question.id)},
        {u"title"_s, question.title},
        {u"answer"_s, answer},
        {u"options"_s, question.options},
        {u"topic"_s, viewer.topic(question.topicId)},
        {u"laws"_s, laws},
        {u"summary"_s, summary},
        {u"product"_s, product ? productJson(context, *product, viewer) : QJsonObject{}},
        {u"favorite"_s, viewer.testFavorite(question.id)},
        {u"note"_s, QJsonValue::Null},
    };
}

QJsonObject topicJson(ServiceContext &context, const TopicRow &topic, Viewer &viewer)
{
    int total = 0;
    int ended = 0;
    double progress = 0.0;
    if (viewer.userId() > 0) {
        const int groups = viewer.method().groups;
        // Progress adds 1 for a finished question and (box - 1) / groups otherwise; the factor 1.0
        // prevents integer division. With 5 groups, a finished question, one in box 3 and one
        // never answered add 1 + 0.4 + 0 = 1.4. The join on owned leaves out products the user
        // lacks. The LEFT JOIN with COALESCE keeps questions that have no box row, while removed
        // ones drop out. Binds follow the order of the question marks: groups, user, topic.
        QSqlQuery q = context.db().exec(
            u"SELECT COUNT(*), COALESCE(SUM(b.finished), 0), "
            "COALESCE(SUM(CASE WHEN b.finished = 1 THEN 1.0 ELSE (COALESCE(b.group_id, 1) - 1) * 1.0 / ? "
            "END), 0) "
            "FROM questions q JOIN owned o ON o.product_id = q.product_id AND o.user_id = ? "
            "LEFT JOIN boxes b ON b.user_id = o.user_id AND b.question_id = q.id "
            "WHERE q.topic_id = ? AND COALESCE(b.removed, 0) = 0"_s,
            {groups, viewer.userId(), topic.id});
        if (q.next()) {
            total = q.value(0).toInt();
            ended = q.value(1).toInt();
            // The sum becomes an average, 1.4 / 3 = 0.4667 in that example. The test avoids
            // dividing by zero, and the bound caps a box number too high for the current method.
            progress = total > 0 ? qBound(0.0, q.value(2).toDouble() / total, 1.0) : 0.0;
        }
    }
    // Progress is rounded to three decimals, so 0.4667 is sent as 0.467. Without a user all three
    // figures stay 0.
    return QJsonObject{{u"id"_s, topic.id},
                       {u"title"_s, topic.title},
                       {u"total"_s, total},
                       {u"totalEnded"_s, ended},
                       {u"progress"_s, std::round(progress * 1000.0) / 1000.0}};
}

} // namespace service
