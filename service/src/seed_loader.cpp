/*
 * Fills an empty database from JSON resources compiled into the binary, all inside one
 * transaction. The order of the steps matters: products go in first, then contents, whose seed
 * keys are collected into a map that the questions use to reach their summaries and laws. Users
 * follow, because their purchases are looked up by product slug, and the practice history is built
 * from the questions of those purchased products. Dates are counted back or forward from a single
 * clock reading, so the data looks recent whenever it is loaded.
 */
#include "seed_loader.h"

#include "credentials.h"
#include "leitner.h"
#include "service_context.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Throws on a missing or unparsable resource, so a broken seed leaves the transaction callback by
// exception instead of loading half the data. Only syntax is checked here: the callers choose
// object() or array(), and either gives an empty result if the top level has the other shape.
QJsonDocument readSeed(const QString &name)
{
    QFile file(u":/seed/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(u"missing seed file "_s + name).toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(
            QString(u"bad seed file "_s + name + u": "_s + error.errorString()).toStdString());
    return document;
}

// An invalid QVariant binds as SQL NULL. A plain toInt() would turn a missing or null field into
// 0, and a top-level category would then seem to have a parent with id 0.
QVariant optionalInt(const QJsonValue &value)
{
    return value.isDouble() ? QVariant(value.toInt()) : QVariant();
}

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void seedCatalogue(Database &db, qint64 now)
{
    const QJsonObject catalogue = readSeed(u"catalogue.json"_s).object();
    int position = 0;
    for (const QJsonValue &value : catalogue.value(u"categories"_s).toArray()) {
        const QJsonObject c = value.toObject();
        // The place in the JSON array becomes the sort position, so reordering the seed file
        // reorders the categories that reloadCatalogue() reads back.
        db.exec(u"INSERT INTO categories (id, parent, title, slug, position) VALUES (?, ?, ?, ?, ?)"_s,
                {c.value(u"id"_s).toInt(), optionalInt(c.value(u"parent"_s)), c.value(u"title"_s).toString(),
                 c.value(u"slug"_s).toString(), position++});
    }
    for (const QJsonValue &value : catalogue.value(u"topics"_s).toArray()) {
        const QJsonObject t = value.toObject();
        db.exec(u"INSERT INTO topics (id, title, category_id) VALUES (?, ?, ?)"_s,
                {t.value(u"id"_s).toInt(), t.value(u"title"_s).toString(), t.value(u"categoryId"_s).toInt()});
    }
    position = 0;
    for (const QJsonValue &value : catalogue.value(u"products"_s).toArray()) {
        const QJsonObject p = value.toObject();
        const int id = p.value(u"id"_s).toInt();
        // Entries without a type become plain products. The sku comes from the id, so id 7 gives
        // TVR-1007. Creation dates step forward a day per product: position 0 is dated 30 days ago
        // and position 29 one day ago.
        db.exec(
            u"INSERT INTO products (id, slug, category_id, type, parent_id, featured, title, description, "
            "regular_price, price, time, sku, created_at, position) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {id, p.value(u"slug"_s).toString(), p.value(u"categoryId"_s).toInt(),
             p.value(u"type"_s).toString(u"product"_s), optionalInt(p.value(u"parentId"_s)),
             p.value(u"featured"_s).toBool(), p.value(u"title"_s).toString(),
             p.value(u"description"_s).toString(), p.value(u"regularPrice"_s).toInt(),
             p.value(u"price"_s).toInt(), optionalInt(p.value(u"time"_s)), u"TVR-%1"_s.arg(1000 + id),
             now - (30 - position) * 86400LL, position});
        // Raised after the insert rather than inside it, because the argument list uses the
        // position twice, for the date and for the column.
        ++position;
    }
}

// Returns the ids of the legal texts and summaries by their seed keys.
QHash<QString, int> seedContents(Database &db)
{
    QHash<QString, int> byKey;
    const QJsonObject catalogue = readSeed(u"catalogue.json"_s).object();
    int position = 0;
    for (const QJsonValue &value : catalogue.value(u"contents"_s).toArray()) {
        const QJsonObject c = value.toObject();
        // The position runs on across all products instead of restarting for each one, which still
        // keeps the file's order within a product.
        const qint64 id = db.insert(
            u"INSERT INTO contents (product_id, category, type, title, description, position) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {c.value(u"productId"_s).toInt(), c.value(u"category"_s).toString(),
             c.value(u"type"_s).toString(u"text"_s), c.value(u"title"_s).toString(),
             c.value(u"description"_s).toString(), position++});
        // Only entries with a key can be referred to by questions. If a key appears twice, the
        // later row's id replaces the earlier one in the map.
        const QString key = c.value(u"key"_s).toString();
        if (!key.isEmpty())
            byKey.insert(key, int(id));
    }
    return byKey;
}

// Needs the map from seedContents(), since the seed names summaries and laws by key while the
// tables link them by id.
void seedQuestions(Database &db, const QHash<QString, int> &contentKeys)
{
    const QJsonArray questions = readSeed(u"questions.json"_s).array();
    int position = 0;
    for (const QJsonValue &value : questions) {
        const QJsonObject q = value.toObject();
        const int productId = q.value(u"productId"_s).toInt();
        // The answer text is stored as a content row of its own and must go in before the
        // question, which records its id. Both rows share the same position.
        const qint64 answerId = db.insert(
            u"INSERT INTO contents (product_id, category, type, title, description, position) VALUES (?, 'answer', 'text', NULL, ?, ?)"_s,
            {productId, q.value(u"answer"_s).toString(), position});
        QJsonArray options;
        const int correct = q.value(u"correct"_s).toInt();
        const QJsonArray texts = q.value(u"options"_s).toArray();
        // The seed gives the right option as a zero-based index: with correct = 2 and four
        // options, only the third is flagged. A missing index reads as 0 and flags the first.
        for (qsizetype i = 0; i < texts.size(); ++i)
            options.append(QJsonObject{{u"title"_s, texts.at(i).toString()}, {u"correct"_s, i == correct}});
        const QString summaryKey = q.value(u"summary"_s).toString();
        const QVariant summaryId =
            summaryKey.isEmpty() ? QVariant() : QVariant(contentKeys.value(summaryKey));
        const qint64 questionId = db.insert(
            u"INSERT INTO questions (product_id, topic_id, title, options, answer_id, summary_id, position) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {productId, q.value(u"topicId"_s).toInt(), q.value(u"title"_s).toString(),
             QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact)), answerId, summaryId,
             position});
        // Law keys that are absent from the map are skipped, and a law listed twice for one
        // question raises no error.
        for (const QJsonValue &law : q.value(u"laws"_s).toArray()) {
            if (contentKeys.contains(law.toString()))
                db.exec(u"INSERT OR IGNORE INTO question_laws (question_id, content_id) VALUES (?, ?)"_s,
                        {questionId, contentKeys.value(law.toString())});
        }
        ++position;
    }
}

// Booklets and pages each restart the position at 0. Intro slides store no position, so only the
// order of insertion reflects their order in the file.
void seedStaticContent(Database &db)
{
    int position = 0;
    for (const QJsonValue &value : readSeed(u"booklets.json"_s).array()) {
        const QJsonObject b = value.toObject();
        db.exec(
            u"INSERT INTO booklets (title, type, chunked, body, position) VALUES (?, ?, ?, ?, ?)"_s,
            {b.value(u"title"_s).toString(), b.value(u"type"_s).toString(), b.value(u"chunked"_s).toBool(),
             QString::fromUtf8(QJsonDocument(b.value(u"body"_s).toArray()).toJson(QJsonDocument::Compact)),
             position++});
    }
    position = 0;
    for (const QJsonValue &value : readSeed(u"pages.json"_s).array()) {
        const QJsonObject p = value.toObject();
        db.exec(u"INSERT INTO pages (slug, title, description, position) VALUES (?, ?, ?, ?)"_s,
                {p.value(u"slug"_s).toString(), p.value(u"title"_s).toString(),
                 p.value(u"description"_s).toString(), position++});
    }
    for (const QJsonValue &value : readSeed(u"intro.json"_s).array()) {
        const QJsonObject s = value.toObject();
        db.exec(u"INSERT INTO intro_slides (image_path, title, subtitle) VALUES (?, ?, ?)"_s,
                {s.value(u"imagePath"_s).toString(), s.value(u"title"_s).toString(),
                 s.value(u"subtitle"_s).toString()});
    }
}

// Grants the product and its direct children, so owning a collection also gives its parts, but not
// the children of those parts. A slug that matches nothing makes the subquery NULL, so no row is
// found and nothing is granted.
void grantProduct(Database &db, qint64 userId, const QString &slug)
{
    QSqlQuery q = db.exec(
        u"SELECT id FROM products WHERE slug = ? OR parent_id = (SELECT id FROM products WHERE slug = ?)"_s,
        {slug, slug});
    while (q.next())
        db.exec(u"INSERT OR IGNORE INTO owned (user_id, product_id) VALUES (?, ?)"_s, {userId, q.value(0)});
}

// The caller's demoKind is stored in is_demo: 1 for the demo student, 2 for the peers and 0 for
// the shopper. refreshDemoActivity() later picks its users by the value 2.
qint64 seedUser(Database &db, const QJsonObject &u, int demoKind, qint64 now)
{
    QJsonObject settings;
    if (u.contains(u"settings"_s))
        settings = u.value(u"settings"_s).toObject();
    // An entry without a password gets the hash of a random key. Empty settings are stored as
    // NULL, which makes userSettings() answer with its defaults.
    const qint64 id = db.insert(
        u"INSERT INTO users (mobile, name, last_name, email, password_hash, settings, is_demo, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {u.value(u"mobile"_s).toString(), u.value(u"name"_s).toString(), u.value(u"lastName"_s).toString(),
         u.value(u"email"_s).isString() ? QVariant(u.value(u"email"_s).toString()) : QVariant(),
         credentials::hashPassword(u.value(u"password"_s).toString(credentials::randomKey(12))),
         settings.isEmpty() ? QVariant() : QVariant(compactJson(settings)), demoKind, now});
    // Runs after the insert because each ownership row needs the new user's id.
    for (const QJsonValue &slug : u.value(u"owns"_s).toArray())
        grantProduct(db, id, slug.toString());
    return id;
}

// Gives the demo student a believable history: some questions already moved up the boxes,
// a few of them due now, some bookmarks and a note.
void seedHistory(Database &db, qint64 userId, qint64 now)
{
    // Works from the ownership rows, so it must run after seedUser(). The fixed sort order makes
    // the index-based choices below come out the same for the same seed.
    QSqlQuery q = db.exec(u"SELECT q.id FROM questions q JOIN owned o ON o.product_id = q.product_id "
                          "WHERE o.user_id = ? ORDER BY q.product_id, q.position"_s,
                          {userId});
    QList<qint64> questions;
    while (q.next())
        questions.append(q.value(0).toLongLong());
    for (qsizetype i = 0; i < questions.size(); ++i) {
        // In each run of five questions, indexes 0 and 3 stay unanswered, 1 and 4 go to box 2, and
        // 2 goes to box 3.
        const int pattern = int(i % 5);
        if (pattern == 0 || pattern == 3)
            continue; // never answered yet: box 1, due now
        const int group = pattern == 1 ? 2 : pattern == 2 ? 3 : 2;
        // Most answered questions wait for later; every fourth is due again already.
        const qint64 due = (i % 4 == 0) ? now - 3600 : now + 86400LL * (1 + i % 6);
        // Traced from the start: index 1 is in box 2 and due in two days, index 2 in box 3 and due
        // in three days, index 4 in box 2 and due an hour ago.
        db.exec(u"INSERT INTO boxes (user_id, question_id, group_id, due_at) VALUES (?, ?, ?, ?)"_s,
                {userId, questions.at(i), group, due});
        // The day and the timestamp use the same offset of one to three days, so they describe the
        // same moment and no seeded answer is dated today. Index 1 was answered two days ago.
        const QString day =
            QDateTime::fromSecsSinceEpoch(now - 86400LL * (1 + i % 3)).date().toString(Qt::ISODate);
        db.exec(
            u"INSERT INTO answers (user_id, question_id, correct, state, day, answered_at) VALUES (?, ?, 1, 'leitner', ?, ?)"_s,
            {userId, questions.at(i), day, now - 86400LL * (1 + i % 3)});
    }
    // Takes indexes 0, 7, 14, 21, 28 and 35, so at most six bookmarks however many questions there
    // are.
    for (qsizetype i = 0; i < questions.size() && i < 40; i += 7)
        db.exec(u"INSERT OR IGNORE INTO test_favorites (user_id, question_id) VALUES (?, ?)"_s,
                {userId, questions.at(i)});
    QSqlQuery laws =
        db.exec(u"SELECT c.id FROM contents c JOIN owned o ON o.product_id = c.product_id "
                "WHERE o.user_id = ? AND c.category IN ('law', 'summary') ORDER BY c.id LIMIT 3"_s,
                {userId});
    bool first = true;
    while (laws.next()) {
        db.exec(
            u"INSERT OR IGNORE INTO content_favorites (user_id, content_id, created_at) VALUES (?, ?, ?)"_s,
            {userId, laws.value(0), now});
        // Only the first of the up to three bookmarked texts, the one with the lowest id, also
        // gets the note.
        if (first) {
            db.exec(u"INSERT OR IGNORE INTO notes (user_id, content_id, note) VALUES (?, ?, ?)"_s,
                    {userId, laws.value(0), u"این ماده را پیش از آزمون دوباره مرور کنم."_s});
            first = false;
        }
    }
}

void seedTickets(Database &db, qint64 userId, const QJsonArray &tickets, qint64 now)
{
    int index = 0;
    for (const QJsonValue &value : tickets) {
        const QJsonObject t = value.toObject();
        // The first ticket in the seed is three days old, the next four, and so on, so the file
        // lists the newest first.
        const qint64 created = now - 86400LL * (3 + index);
        QVariant productId;
        if (t.value(u"product"_s).isString())
            productId =
                db.scalar(u"SELECT id FROM products WHERE slug = ?"_s, {t.value(u"product"_s).toString()});
        const qint64 ticketId = db.insert(
            u"INSERT INTO tickets (user_id, subject, status, product_id, question_id, created_at, updated_at) VALUES (?, ?, ?, ?, NULL, ?, ?)"_s,
            {userId, t.value(u"subject"_s).toString(), t.value(u"status"_s).toString(), productId, created,
             created + 7200});
        int step = 0;
        for (const QJsonValue &m : t.value(u"messages"_s).toArray()) {
            const QJsonObject message = m.toObject();
            // Messages are half an hour apart, starting at the ticket's creation. The fifth falls
            // two hours later, exactly on the updated_at set above.
            db.exec(
                u"INSERT INTO ticket_messages (ticket_id, from_support, type, message, created_at) VALUES (?, ?, 'text', ?, ?)"_s,
                {ticketId, message.value(u"fromSupport"_s).toBool(), message.value(u"message"_s).toString(),
                 created + 1800LL * step++});
        }
        ++index;
    }
}

} // namespace

// The clock is read once before the transaction, so relative dates of products, history and
// tickets agree with one another.
void seedDatabase(ServiceContext &context)
{
    Database &db = context.db();
    const qint64 now = context.clock().nowSecs();
    db.transaction([&]() {
        seedCatalogue(db, now);
        const QHash<QString, int> contentKeys = seedContents(db);
        seedQuestions(db, contentKeys);
        seedStaticContent(db);

        const QJsonObject users = readSeed(u"users.json"_s).object();
        const QJsonObject demo = users.value(u"demo"_s).toObject();
        const qint64 demoId = seedUser(db, demo, 1, now);
        seedHistory(db, demoId, now);
        seedTickets(db, demoId, demo.value(u"tickets"_s).toArray(), now);
        for (const QJsonValue &peer : users.value(u"peers"_s).toArray())
            seedUser(db, peer.toObject(), 2, now);
        // A second student who owns nothing, for buying from scratch.
        if (users.contains(u"shopper"_s))
            seedUser(db, users.value(u"shopper"_s).toObject(), 0, now);
        db.exec(u"INSERT OR REPLACE INTO meta (key, value) VALUES ('seeded_at', ?)"_s, {now});
    });
}

} // namespace service

namespace service {

// Reads the seed rather than the database, because the users table keeps only a password hash.
// Later changes to the demo user's row therefore do not show here.
DemoAccount demoAccount()
{
    const QJsonObject demo = readSeed(u"users.json"_s).object().value(u"demo"_s).toObject();
    return {demo.value(u"mobile"_s).toString(), demo.value(u"password"_s).toString()};
}

} // namespace service
