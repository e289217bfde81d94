#pragma once

#include <QHttpServer>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QUrl>

#include <deque>
#include <map>
#include <memory>
#include <vector>

// A scripted HTTP server on 127.0.0.1 for tests. Each route (method and path below /api/) has a
// queue of replies; the last one repeats. Every request is recorded as it arrived.
struct FakeReply
{
    int status = 200;
    QByteArray body = "{}";
    int delayMs = 0;
    bool noBody = false;                                // status line and headers only
    bool dropConnection = false;                        // close the socket without answering
    bool hang = false;                                  // keep the connection open and never answer
    QList<std::pair<QByteArray, QByteArray>> headers{}; // added to the answer's own
    // Written to the socket as it is (status line, headers, body) instead of an answer: a cut or
    // lying answer. With trickleMs, one byte every trickleMs; with cutAfterRaw, the connection is
    // reset once it is written.
    QByteArray raw{};
    int trickleMs = 0;
    bool cutAfterRaw = false;

    static FakeReply json(const QJsonValue &value, int status = 200);
};

struct RecordedRequest
{
    QByteArray method;
    QString path;    // below /api/, e.g. "auth/login"
    QString rawPath; // the whole path as it came over the wire, percent-encoding kept
    QList<std::pair<QString, QString>> query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const;
    QJsonObject json() const;
};

class FakeServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeServer(QObject *parent = nullptr);

    quint16 port() const { return m_port; }
    QUrl baseUrl() const; // http://127.0.0.1:PORT/api/

    void on(const QByteArray &method, const QString &path, const FakeReply &reply);
    void on(const QByteArray &method, const QString &path, const QJsonValue &json, int status = 200)
    {
        on(method, path, FakeReply::json(json, status));
    }
    // Appends a reply after the ones already queued for the route.
    void then(const QByteArray &method, const QString &path, const FakeReply &reply);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    RecordedRequest last() const { return m_requests.value(m_requests.size() - 1); }
    // Runs the event loop until `count` requests arrived in all (or the timeout passed).
    bool waitForRequests(int count, int timeoutMs = 5000);
    void clearRequests() { m_requests.clear(); }

private:
    void handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);

    QHttpServer m_server;
    quint16 m_port = 0;
    std::map<std::pair<QByteArray, QString>, std::deque<FakeReply>> m_routes;
    QList<RecordedRequest> m_requests;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_hanging;
};
