#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

// One answer of the service as a test sees it.
struct ApiReply
{
    int status = 0; // 0: no HTTP answer (connection failed or cut)
    QByteArray body;
    QJsonObject json; // the body when it is a JSON object
    bool jsonValid = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString error;

    QByteArray header(const QByteArray &name) const;
    QJsonObject data() const { return json.value(QStringLiteral("data")).toObject(); }
    QJsonArray items() const { return json.value(QStringLiteral("data")).toArray(); }
};

// The real service binary, started on a free port with --dev and a fresh data directory.
class ServiceUnderTest
{
public:
    ServiceUnderTest();
    ~ServiceUnderTest();

    bool start(const QStringList &extraArguments = {});
    void stop();
    QString baseUrl() const { return m_baseUrl; } // "http://127.0.0.1:PORT"
    QString output() const { return m_output; }

    // Requests; path is relative to the service root ("api/cart"), body is sent as JSON.
    ApiReply get(const QString &path, const QString &token = {}, const QUrlQuery &query = {});
    ApiReply post(const QString &path, const QJsonObject &body = {}, const QString &token = {});
    ApiReply put(const QString &path, const QJsonObject &body, const QString &token = {});
    ApiReply del(const QString &path, const QJsonObject &body = {}, const QString &token = {});
    ApiReply send(const QByteArray &verb, const QString &pathAndQuery, const QByteArray &body,
                  const QString &token, bool followRedirects = false);

    // Conveniences built on the public endpoints.
    QString registerUser(const QString &mobile, const QString &password = QStringLiteral("secret123"));
    QString login(const QString &mobile, const QString &password);
    void setClock(const QString &isoInstant);
    void advanceHours(double hours);
    void grant(const QString &mobile, const QString &productSlug);

private:
    QTemporaryDir m_dataDir;
    std::unique_ptr<QProcess> m_process;
    QNetworkAccessManager m_network;
    QString m_baseUrl;
    QString m_output;
};
