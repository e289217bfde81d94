/*
 * Adds practice topics, lessons and questions in a single transaction, then reloads the catalogue.
 * Ids and positions continue from the highest ones stored. Each stage feeds the next: new topics
 * join the lists from which questions take their topic, and new lessons given to the demo student
 * become the targets over which questions are dealt. The catalogue used here was loaded before the
 * call, so fresh rows are tracked in local containers until the reload.
 */
#include "data_generator.h"

#include "seed_loader.h"
#include "service_context.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Swaps the digits for their Persian forms, which start at U+06F0: 205 becomes ۲۰۵. A minus sign
// is not a digit and stays as it is.
QString persianNumber(qint64 value)
{
    QString text = QString::number(value);
    for (QChar &c : text) {
        if (c.isDigit())
            c = QChar(0x06F0 + c.digitValue());
    }
    return text;
}

// Indexed together with kOrdinals: entry k there names option k here. Both need four entries,
// because the correct index is taken modulo 4.
const QString kOptionTexts[] = {u"برداشت نخست از حکم قانون"_s, u"برداشت دوم از حکم قانون"_s,
                                u"برداشت سوم از حکم قانون"_s, u"برداشت چهارم از حکم قانون"_s};
const QString kOrdinals[] = {u"یک"_s, u"دو"_s, u"سه"_s, u"چهار"_s};

} // namespace

QString generatedSlug(int productId)
{
    return u"generated-%1"_s.arg(productId);
}

GeneratedData generateData(ServiceContext &context, int products, int questions, int topics)
{
    Database &db = context.db();
    const Catalogue &catalogue = context.catalogue();
    // Categories and the fallback list of topics are later indexed modulo their size, so an empty
    // one would mean a division by zero.
    if (catalogue.categories.isEmpty() || catalogue.topics.isEmpty())
        throw ApiError::invalid(u"products"_s, u"دسته بندی یا مبحثی برای ساختن داده وجود ندارد"_s);
    // Without a matching user, scalar returns an invalid variant, which converts to 0 and is
    // caught by the check below.
    const qint64 demoId =
        db.scalar(u"SELECT id FROM users WHERE mobile = ?"_s, {demoAccount().mobile}).toLongLong();
    if (demoId <= 0)
        throw ApiError::invalid(u"questions"_s, u"دانشجوی نمایشی یافت نشد"_s);

    // Topics by category, so that each question gets a topic of its product's category.
    QHash<int, QList<int>> topicsByCategory;
    QList<int> allTopics = catalogue.topics.keys();
    std::sort(allTopics.begin(), allTopics.end());
    for (int id : std::as_const(allTopics))
        topicsByCategory[catalogue.topics.value(id).categoryId].append(id);

    QHash<int, QString> newTopicTitles;
    // The loaded catalogue does not hold the topics added by this call, so their titles come from
    // the local map.
    const auto topicTitle = [&](int id) {
        return catalogue.topics.contains(id) ? catalogue.topics.value(id).title : newTopicTitles.value(id);
    };

    const qint64 now = context.clock().nowSecs();
    GeneratedData result;
    // A throw in here, such as the one for a student without lessons, takes back the rows already
    // inserted and skips the reload.
    db.transaction([&]() {
        if (topics > 0) {
            // On an empty table COALESCE turns the NULL maximum into 0, so ids start at 1.
            int topicId = db.scalar(u"SELECT COALESCE(MAX(id), 0) + 1 FROM topics"_s).toInt();
            QSqlQuery insertTopic =
                db.prepare(u"INSERT INTO topics (id, title, category_id) VALUES (?, ?, ?)"_s);
            result.firstTopicId = topicId;
            for (int i = 0; i < topics; ++i, ++topicId) {
                const CategoryRow &category = catalogue.categories.at(i % catalogue.categories.size());
                const QString title = u"مبحث تمرینی %1"_s.arg(persianNumber(topicId));
                Database::run(insertTopic, {topicId, title, category.id});
                newTopicTitles.insert(topicId, title);
                topicsByCategory[category.id].append(topicId);
                allTopics.append(topicId);
            }
            result.topics = topics;
            result.lastTopicId = topicId - 1;
        }
        int productId = db.scalar(u"SELECT COALESCE(MAX(id), 0) + 1 FROM products"_s).toInt();
        int position = db.scalar(u"SELECT COALESCE(MAX(position), -1) + 1 FROM products"_s).toInt();
        QList<QPair<int, int>> targets; // (product id, category id) that receive the questions
        if (products > 0) {
            QSqlQuery insertProduct =
                db.prepare(u"INSERT INTO products (id, slug, category_id, type, parent_id, featured, title, "
                           u"description, "
                           "regular_price, price, time, sku, created_at, position) "
                           "VALUES (?, ?, ?, 'product', NULL, 0, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
            QSqlQuery insertOwned = db.prepare(u"INSERT INTO owned (user_id, product_id) VALUES (?, ?)"_s);
            result.firstProductId = productId;
            for (int i = 0; i < products; ++i, ++productId, ++position) {
                const CategoryRow &category = catalogue.categories.at(i % catalogue.categories.size());
                const QString number = persianNumber(productId);
                // Prices in whole thousands; every third lesson is on sale.
                const int regularPrice = 90000 + (productId % 25) * 10000;
                // A sale takes off a fifth: product 3 has a regular price of 90000 + 3 * 10000 =
                // 120000, and 120000 / 5000 * 1000 = 24000 off leaves 96000.
                const int price =
                    productId % 3 == 0 ? regularPrice - (regularPrice / 5000) * 1000 : regularPrice;
                Database::run(
                    insertProduct,
                    {productId, generatedSlug(productId), category.id,
                     u"%1: بسته تمرینی %2"_s.arg(category.title, number),
                     u"<p>بسته تمرینی %1 در %2 با پرسش های چهارگزینه ای، برای مرور و آزمون های کارایی "
                     u"سرویس نمایشی.</p>"_s.arg(number, category.title),
                     regularPrice, price, 1200 + (productId % 10) * 120, u"TVR-%1"_s.arg(1000 + productId),
                     now, position});
                // A lesson becomes a target only together with its ownership row, so questions
                // land on lessons the demo student owns. i = 0 passes, so a single new lesson
                // already gives a target.
                if (i % 2 == 0) {
                    Database::run(insertOwned, {demoId, productId});
                    targets.append({productId, category.id});
                }
            }
            result.products = products;
            result.lastProductId = productId - 1;
            result.ownedByDemo = int(targets.size());
        }
        if (questions <= 0)
            return;
        // Still empty means that this call added no lessons. Collections and products the loaded
        // catalogue does not know are left out.
        if (targets.isEmpty()) {
            QSqlQuery owned =
                db.exec(u"SELECT product_id FROM owned WHERE user_id = ? ORDER BY product_id"_s, {demoId});
            while (owned.next()) {
                const ProductRow *product = catalogue.product(owned.value(0).toInt());
                if (product && !product->isCollection())
                    targets.append({product->id, product->categoryId});
            }
            if (targets.isEmpty())
                throw ApiError::invalid(u"questions"_s, u"دانشجوی نمایشی درسی برای افزودن پرسش ندارد"_s);
        }

        int questionId = db.scalar(u"SELECT COALESCE(MAX(id), 0) + 1 FROM questions"_s).toInt();
        int questionPosition = db.scalar(u"SELECT COALESCE(MAX(position), -1) + 1 FROM questions"_s).toInt();
        QSqlQuery insertAnswer =
            db.prepare(u"INSERT INTO contents (product_id, category, type, title, description, position) "
                       "VALUES (?, 'answer', 'text', NULL, ?, ?)"_s);
        QSqlQuery insertQuestion = db.prepare(u"INSERT INTO questions (id, product_id, topic_id, title, "
                                              u"options, answer_id, summary_id, position) "
                                              "VALUES (?, ?, ?, ?, ?, ?, NULL, ?)"_s);
        result.firstQuestionId = questionId;
        for (int i = 0; i < questions; ++i, ++questionId, ++questionPosition) {
            const auto &[targetId, categoryId] = targets.at(i % targets.size());
            // A category without topics falls back to the full list. The contains check also keeps
            // operator[] from adding an empty entry.
            const QList<int> &topics =
                topicsByCategory.contains(categoryId) ? topicsByCategory[categoryId] : allTopics;
            // The topic moves on only after a full round over the targets. With 2 targets and 3
            // topics, i = 0 and 1 take topic 0, i = 2 and 3 take topic 1, and i = 6 is back at
            // topic 0.
            const int topicId = topics.at((i / int(targets.size())) % topics.size());
            // Question id 1001 gives index 1, so the second option is the correct one and the
            // answer text names it through kOrdinals[1].
            const int correct = questionId % 4;
            QJsonArray options;
            for (int k = 0; k < 4; ++k)
                options.append(QJsonObject{{u"title"_s, kOptionTexts[k]}, {u"correct"_s, k == correct}});
            const QString number = persianNumber(questionId);
            // The answer goes in first because the question row stores its id.
            const qint64 answerId = Database::run(
                insertAnswer,
                {targetId,
                 u"<p>گزینه %1 درست است.</p><p>این پاسخ برای پرسش تمرینی %2 ساخته شده است.</p>"_s.arg(
                     kOrdinals[correct], number),
                 questionPosition});
            Database::run(
                insertQuestion,
                {questionId, targetId, topicId,
                 u"<p>پرسش تمرینی %1 در مبحث «%2»: کدام برداشت با قواعد این مبحث سازگار است؟</p>"_s.arg(
                     number, topicTitle(topicId)),
                 QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact)), answerId,
                 questionPosition});
        }
        result.questions = questions;
        result.lastQuestionId = questionId - 1;
        result.questionProducts = int(qMin<qsizetype>(targets.size(), questions));
    });
    context.reloadCatalogue();
    return result;
}

} // namespace service
