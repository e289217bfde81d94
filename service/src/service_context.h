#pragma once

#include "app_options.h"
#include "clock.h"
#include "database.h"
#include "http_types.h"
#include "leitner.h"
#include "media_generator.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace service {

class HttpServer;

struct CategoryRow
{
    int id = 0;
    QVariant parent;
    QString title;
    QString slug;
};

struct ProductRow
{
    int id = 0;
    QString slug;
    int categoryId = 0;
    QString type;     // "product" or "collection"
    int parentId = 0; // the collection a single lesson belongs to (0: none)
    bool featured = false;
    QString title;
    QString description;
    int regularPrice = 0;
    int price = 0;
    QVariant time;
    QString sku;
    qint64 createdAt = 0;
    int tests = 0;  // questions (a collection counts those of its lessons)
    int medias = 0; // media items
    int position = 0;
    QList<int> children; // single lessons of a collection, in order

    bool isCollection() const { return type == QLatin1String("collection"); }
};

struct TopicRow
{
    int id = 0;
    QString title;
    int categoryId = 0;
};

// The catalogue does not change while the service runs, so it is read once into memory.
struct Catalogue
{
    QList<CategoryRow> categories;
    QHash<int, ProductRow> products;
    QList<int> productOrder;
    QHash<QString, int> productBySlug;
    QHash<int, TopicRow> topics;

    const ProductRow *product(int id) const;
    const ProductRow *productSlug(const QString &slug) const;
    const CategoryRow *category(int id) const;
};

// Everything the route handlers share: storage, the clock, the catalogue and the settings.
class ServiceContext : public QObject
{
    Q_OBJECT

public:
    ServiceContext(AppOptions options, QString dataDir, QObject *parent = nullptr);
    ~ServiceContext() override;

    const AppOptions &options() const { return m_options; }
    Database &db() { return m_db; }
    Clock &clock() { return m_clock; }
    const Catalogue &catalogue() const { return m_catalogue; }
    MediaGenerator &media() { return *m_media; }
    QString dataDir() const { return m_dataDir; }

    // Opens the database and seeds it when empty (or always, with wipe).
    void start(bool wipe);
    void resetData();
    void reloadCatalogue();

    void setBaseUrl(const QString &url) { m_baseUrl = url; }
    QString baseUrl() const { return m_baseUrl; }
    QString fileUrl(const QString &path) const { return m_baseUrl + u'/' + path; }
    QString signedMediaUrl(int contentId, const QString &extension) const;
    bool checkMediaSignature(int contentId, const QString &signature) const;

    // Accounts. requireUser throws 401 when the bearer token is missing or unknown.
    qint64 requireUser(const Request &request);
    qint64 optionalUser(const Request &request);
    QJsonObject userJson(qint64 userId);
    QJsonObject userSettings(qint64 userId);
    leitner::Method userMethod(qint64 userId);
    leitner::Method configuredDefaultMethod() const { return m_defaultMethod; }

    // Server configuration values that test control may change.
    int buildNumber = 10;
    int obsoleteNumber = 0;
    QString version = QStringLiteral("1.1.6");

    // Last recovery code handed out, for test control only.
    QString lastRecoveryCode;
    QString lastRecoveryUser;

    int autoReplyMs() const { return m_autoReplyMs; }
    void setAutoReplyMs(int ms) { m_autoReplyMs = ms; }
    void scheduleAutoReply(qint64 ticketId);
    QJsonObject postStaffReply(qint64 ticketId, const QString &message);

    QString iso(qint64 secs) const;
    QString dayKey(const QDate &date) const { return date.toString(Qt::ISODate); }
    QString todayKey() const { return dayKey(m_clock.today()); }

    // Keeps the demo students' practice current so that today's ranking has rows.
    void refreshDemoActivity();

private:
    AppOptions m_options;
    QString m_dataDir;
    QString m_baseUrl;
    Database m_db;
    Clock m_clock;
    Catalogue m_catalogue;
    QByteArray m_signingKey;
    leitner::Method m_defaultMethod;
    std::unique_ptr<MediaGenerator> m_media;
    int m_autoReplyMs = 0;
    quint64 m_resetGeneration = 0;
};

} // namespace service
