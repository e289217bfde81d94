/*
 * Holds the running state of the local service: the database, an in-memory copy of the catalogue,
 * the media signing key and the timers for automatic support replies. start() has to come first,
 * since it opens the database, seeds it when empty, loads the key and builds the catalogue that
 * the lookups read. Requests are tied to a user through their bearer token, and that id then leads
 * to the profile and settings. A reset rebuilds the data under the same key and makes replies
 * still waiting from before it do nothing.
 */
#include "service_context.h"

#include "credentials.h"
#include "seed_loader.h"

#include <QDir>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace service {

// Returns nullptr for an unknown id. The pointer leads into the current catalogue, so it must not
// be kept across reloadCatalogue(), which replaces the whole container.
const ProductRow *Catalogue::product(int id) const
{
    const auto it = products.constFind(id);
    return it == products.cend() ? nullptr : &*it;
}

const ProductRow *Catalogue::productSlug(const QString &slug) const
{
    const auto it = productBySlug.constFind(slug);
    return it == productBySlug.cend() ? nullptr : product(*it);
}

// Categories are kept as a list in display order, so finding one by id is a linear scan.
const CategoryRow *Catalogue::category(int id) const
{
    for (const CategoryRow &row : categories) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// The delay is read from m_options because the options parameter has already been moved from.
// Members are initialised in declaration order, so m_options has to stay declared before
// m_autoReplyMs.
ServiceContext::ServiceContext(AppOptions options, QString dataDir, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_dataDir(std::move(dataDir)),
      m_autoReplyMs(m_options.autoReplyMs)
{
    // SQLite creates a missing database file but not a missing directory, so the directory has to
    // exist before start() opens the database.
    QDir().mkpath(m_dataDir);
    m_media = std::make_unique<MediaGenerator>(m_dataDir + u"/files"_s);
}

ServiceContext::~ServiceContext() = default;

void ServiceContext::start(bool wipe)
{
    m_db.open(m_dataDir + u"/tavirel-local.sqlite"_s);
    if (wipe) {
        m_db.dropAll();
        m_media->clearCache();
    }
    m_db.createSchema();
    // Seeding only an empty database lets data from earlier runs survive a restart without wipe.
    if (m_db.isEmpty())
        seedDatabase(*this);
    // The key is kept in the database so that media links signed before a restart still verify
    // afterwards. A new one is made only when none is stored.
    QString key = m_db.scalar(u"SELECT value FROM meta WHERE key = 'signing_key'"_s).toString();
    if (key.isEmpty()) {
        key = credentials::randomKey(32);
        m_db.exec(u"INSERT OR REPLACE INTO meta (key, value) VALUES ('signing_key', ?)"_s, {key});
    }
    m_signingKey = key.toLatin1();
    reloadCatalogue();
}

void ServiceContext::resetData()
{
    // Replies scheduled before the reset compare this number when their timer fires and give up,
    // as their ticket id may by then belong to a freshly seeded ticket.
    ++m_resetGeneration;
    m_db.dropAll();
    m_media->clearCache();
    m_db.createSchema();
    seedDatabase(*this);
    // Writes the key still held in memory into the new meta table, so links already handed out
    // keep working now and after the next start.
    m_db.exec(u"INSERT OR REPLACE INTO meta (key, value) VALUES ('signing_key', ?)"_s,
              {QString::fromLatin1(m_signingKey)});
    reloadCatalogue();
    lastRecoveryCode.clear();
    lastRecoveryUser.clear();
}

// Builds a fresh catalogue locally and swaps it in at the end, so an exception on the way leaves
// the previous one in place.
void ServiceContext::reloadCatalogue()
{
    Catalogue catalogue;
    QSqlQuery q = m_db.exec(u"SELECT id, parent, title, slug FROM categories ORDER BY position, id"_s);
    while (q.next())
        catalogue.categories.append(
            {q.value(0).toInt(), q.value(1), q.value(2).toString(), q.value(3).toString()});

    q = m_db.exec(
        u"SELECT p.id, p.slug, p.category_id, p.type, p.parent_id, p.featured, p.title, p.description, "
        "p.regular_price, p.price, p.time, p.sku, p.created_at, p.position, "
        "(SELECT COUNT(*) FROM questions WHERE product_id = p.id), "
        "(SELECT COUNT(*) FROM contents WHERE product_id = p.id AND category = 'media') "
        "FROM products p ORDER BY p.position, p.id"_s);
    while (q.next()) {
        ProductRow row;
        row.id = q.value(0).toInt();
        row.slug = q.value(1).toString();
        row.categoryId = q.value(2).toInt();
        row.type = q.value(3).toString();
        // A NULL parent becomes 0 here, which is why the linking pass below tests for ids above 0.
        row.parentId = q.value(4).toInt();
        row.featured = q.value(5).toBool();
        row.title = q.value(6).toString();
        row.description = q.value(7).toString();
        row.regularPrice = q.value(8).toInt();
        row.price = q.value(9).toInt();
        // Kept as a QVariant so that a NULL time stays distinct from 0.
        row.time = q.value(10);
        row.sku = q.value(11).toString();
        row.createdAt = q.value(12).toLongLong();
        row.position = q.value(13).toInt();
        row.tests = q.value(14).toInt();
        row.medias = q.value(15).toInt();
        catalogue.products.insert(row.id, row);
        catalogue.productOrder.append(row.id);
        catalogue.productBySlug.insert(row.slug, row.id);
    }
    // Linking needs a second pass, since a child may be sorted before its parent. Going through
    // productOrder keeps children in display order. The contains() check also stops operator[]
    // from inserting an empty product, which could move the entries and leave row dangling.
    for (int id : std::as_const(catalogue.productOrder)) {
        const ProductRow &row = catalogue.products[id];
        if (row.parentId > 0 && catalogue.products.contains(row.parentId))
            catalogue.products[row.parentId].children.append(id);
    }
    // A collection adds its children's counts to its own: with no questions itself and children of
    // 40 and 25, it reports 65. Other products keep just their own counts.
    for (auto it = catalogue.products.begin(); it != catalogue.products.end(); ++it) {
        if (!it->isCollection())
            continue;
        for (int child : std::as_const(it->children)) {
            it->tests += catalogue.products[child].tests;
            it->medias += catalogue.products[child].medias;
        }
    }
    q = m_db.exec(u"SELECT id, title, category_id FROM topics ORDER BY id"_s);
    while (q.next())
        catalogue.topics.insert(q.value(0).toInt(),
                                {q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    m_catalogue = std::move(catalogue);
}

// The signature is the first 32 hex digits, or 16 bytes, of an HMAC-SHA256 over "media:" and the
// id. Nothing is stored for it, so checkMediaSignature() must build the same text and cut it at
// the same length.
QString ServiceContext::signedMediaUrl(int contentId, const QString &extension) const
{
    const QByteArray mac = QMessageAuthenticationCode::hash("media:" + QByteArray::number(contentId),
                                                            m_signingKey, QCryptographicHash::Sha256);
    return fileUrl(u"files/media/%1/media-%2.%3"_s.arg(QString::fromLatin1(mac.toHex().left(32)))
                       .arg(contentId)
                       .arg(extension));
}

bool ServiceContext::checkMediaSignature(int contentId, const QString &signature) const
{
    const QByteArray mac = QMessageAuthenticationCode::hash("media:" + QByteArray::number(contentId),
                                                            m_signingKey, QCryptographicHash::Sha256);
    return mac.toHex().left(32) == signature.toLatin1();
}

// Returns 0 for a request without a token, which lets callers serve anonymous visitors. The table
// holds token digests, so the token is hashed before the lookup.
qint64 ServiceContext::optionalUser(const Request &request)
{
    const QString token = request.bearerToken();
    if (token.isEmpty())
        return 0;
    return m_db
        .scalar(u"SELECT user_id FROM tokens WHERE token_hash = ?"_s, {credentials::tokenDigest(token)})
        .toLongLong();
}

qint64 ServiceContext::requireUser(const Request &request)
{
    const qint64 userId = optionalUser(request);
    if (userId <= 0)
        throw ApiError::unauthorized();
    return userId;
}

// Stored settings are returned as they are, without filling in missing keys. The defaults apply
// only as a whole, when the column is NULL or does not hold a JSON object.
QJsonObject ServiceContext::userSettings(qint64 userId)
{
    const QString stored = m_db.scalar(u"SELECT settings FROM users WHERE id = ?"_s, {userId}).toString();
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
    if (document.isObject())
        return document.object();
    return QJsonObject{
        {u"themeMode"_s, u"light"_s}, {u"fontSize"_s, 15},
        {u"fontWeight"_s, 3},         {u"lineHeight"_s, 1.708},
        {u"wordSpace"_s, 0.05},       {u"letterSpacing"_s, 0.0},
        {u"testTimer"_s, 60000},      {u"algorithm"_s, QJsonValue::Null},
        {u"random"_s, false},         {u"plan"_s, QJsonValue::Null},
        {u"userMode"_s, u"normal"_s}, {u"planAlgorithm"_s, QJsonValue::Null},
    };
}

QJsonObject ServiceContext::userJson(qint64 userId)
{
    QSqlQuery q = m_db.exec(
        u"SELECT name, last_name, mobile, email, national_code, avatar FROM users WHERE id = ?"_s, {userId});
    // A user id whose row no longer exists is treated like a missing sign-in.
    if (!q.next())
        throw ApiError::unauthorized();
    // Keeps NULL columns as JSON null, whereas the name fields above turn NULL into an empty
    // string.
    auto text = [](const QVariant &value) {
        return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
    };
    return QJsonObject{{u"name"_s, q.value(0).toString()},     {u"lastName"_s, q.value(1).toString()},
                       {u"username"_s, q.value(2).toString()}, {u"settings"_s, userSettings(userId)},
                       {u"email"_s, text(q.value(3))},         {u"nationalCode"_s, text(q.value(4))},
                       {u"avatar"_s, text(q.value(5))}};
}

leitner::Method ServiceContext::userMethod(qint64 userId)
{
    return leitner::methodFromJson(userSettings(userId).value(u"algorithm"_s), m_defaultMethod);
}

// Gives local time in whole seconds, with no zone suffix in the text.
QString ServiceContext::iso(qint64 secs) const
{
    return QDateTime::fromSecsSinceEpoch(secs).toLocalTime().toString(Qt::ISODate);
}

void ServiceContext::scheduleAutoReply(qint64 ticketId)
{
    if (m_autoReplyMs <= 0)
        return;
    const quint64 generation = m_resetGeneration;
    // Passing this as the context object drops the timer if the service is destroyed first.
    QTimer::singleShot(m_autoReplyMs, this, [this, ticketId, generation]() {
        if (generation != m_resetGeneration)
            return;
        try {
            QSqlQuery q = m_db.exec(
                u"SELECT from_support FROM ticket_messages WHERE ticket_id = ? ORDER BY id DESC LIMIT 1"_s,
                {ticketId});
            // Looks only at the newest message. If a student writes twice in quick succession, the
            // first timer answers and the second finds a support message and stops.
            if (!q.next() || q.value(0).toBool())
                return; // already answered, or the ticket is gone
            postStaffReply(ticketId, u"<p>سلام، وقت بخیر.</p><p>پیام شما به دست ما رسید و از اینکه با "
                                     u"پشتیبانی تاویرل در میان گذاشتید سپاسگزاریم. "
                                     "همکاران ما موضوع را بررسی می کنند و در صورت نیاز در همین گفتگو اطلاعات "
                                     "بیشتری از شما می خواهند.</p>"
                                     "<p><small>این پاسخ خودکار سرویس محلی نمایشی است.</small></p>"_s);
        } catch (const std::exception &error) {
            // An exception must not escape into Qt's event loop, so a failed reply is only logged.
            QTextStream(stderr) << "automatic answer failed: " << error.what() << '\n';
        }
    });
}

// The message and the ticket's new status are written in one transaction with the same timestamp,
// which is also the one returned to the caller.
QJsonObject ServiceContext::postStaffReply(qint64 ticketId, const QString &message)
{
    const qint64 now = m_clock.nowSecs();
    const qint64 id = m_db.transaction([&]() {
        const qint64 messageId = m_db.insert(
            u"INSERT INTO ticket_messages (ticket_id, from_support, type, message, created_at) VALUES (?, 1, 'text', ?, ?)"_s,
            {ticketId, message, now});
        m_db.exec(u"UPDATE tickets SET status = 'answered', updated_at = ? WHERE id = ?"_s, {now, ticketId});
        return messageId;
    });
    return QJsonObject{{u"id"_s, id},
                       {u"fromSupport"_s, true},
                       {u"type"_s, u"text"_s},
                       {u"message"_s, message},
                       {u"createdAt"_s, iso(now)}};
}

// Adds today's answers for the peers at most once a day, using the day stored in meta as the
// marker.
void ServiceContext::refreshDemoActivity()
{
    const QString today = todayKey();
    if (m_db.scalar(u"SELECT value FROM meta WHERE key = 'demo_activity_day'"_s).toString() == today)
        return;
    m_db.transaction([&]() {
        QSqlQuery peers = m_db.exec(u"SELECT id FROM users WHERE is_demo = 2 ORDER BY id"_s);
        QList<qint64> ids;
        while (peers.next())
            ids.append(peers.value(0).toLongLong());
        const QList<QVariant> questionIds = [&]() {
            QList<QVariant> list;
            QSqlQuery q = m_db.exec(u"SELECT id FROM questions ORDER BY id LIMIT 60"_s);
            while (q.next())
                list.append(q.value(0));
            return list;
        }();
        // Leaves before the marker is written, so a later call on the same day tries again once
        // questions exist.
        if (questionIds.isEmpty())
            return;
        const qint64 now = m_clock.nowSecs();
        const int dayNumber = int(m_clock.today().toJulianDay() % 97);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // Gives 6 to 42 right answers, fixed for a given peer and day but changing between
            // days. For id 2 and dayNumber 10, 26 + 70 = 96, the remainder by 37 is 22, and the
            // result is 28.
            const int rightAnswers = 6 + int((ids.at(i) * 13 + dayNumber * 7) % 37);
            for (int k = 0; k < rightAnswers; ++k) {
                // Each peer starts five questions after the previous one and wraps round at the
                // end of the list. Answers are spaced a minute apart, going back from now.
                m_db.exec(
                    u"INSERT INTO answers (user_id, question_id, correct, state, day, answered_at) "
                    "VALUES (?, ?, 1, 'leitner', ?, ?)"_s,
                    {ids.at(i), questionIds.at((k + i * 5) % questionIds.size()), today, now - 60 * (k + 1)});
            }
        }
        m_db.exec(u"INSERT OR REPLACE INTO meta (key, value) VALUES ('demo_activity_day', ?)"_s, {today});
    });
}

} // namespace service
