/*
 * Answers HTTP requests on the loopback address with scripted replies and records what was asked.
 * Requests arrive through the server's missing handler, and handle() notes each one before it
 * looks up a reply by method and path. on() and then() fill the reply queues it draws from. A
 * reply can go out normally, late, as raw bytes on the socket, or not at all, and the responder is
 * kept alive for as long as that takes.
 */
#include "fake_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

// Anything that is not an object is written as an array, so a null or a plain string gives `[]`.
FakeReply FakeReply::json(const QJsonValue &value, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                  : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return reply;
}

// Tells a missing header from an empty one, which header() returns alike.
bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    return {};
}

// A body that does not parse, or whose top level is an array, gives an empty object.
QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeServer::FakeServer(QObject *parent) : QObject(parent)
{
    m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        handle(request, std::move(responder));
    });
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide; baseUrl() passes the choice on.
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    Q_ASSERT(m_port != 0);
}

QUrl FakeServer::baseUrl() const
{
    return QUrl(u"http://127.0.0.1:%1/api/"_s.arg(m_port));
}

// Replaces whatever was queued for this method and path, while then() appends to it.
void FakeServer::on(const QByteArray &method, const QString &path, const FakeReply &reply)
{
    m_routes[{method, path}] = {reply};
}

void FakeServer::then(const QByteArray &method, const QString &path, const FakeReply &reply)
{
    m_routes[{method, path}].push_back(reply);
}

bool FakeServer::waitForRequests(int count, int timeoutMs)
{
    // Waiting this way keeps the event loop running, which the server needs to take requests in
    // the same thread. The count covers everything still in m_requests, not just what arrives
    // during the wait.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

namespace {
// Writes `bytes` to the socket, all at once or a byte at a time; `keep` holds the responder (and so
// the connection) until the last byte.
void writeRaw(const QPointer<QTcpSocket> &socket, const QByteArray &bytes, int trickleMs, bool cut,
              const std::shared_ptr<QHttpServerResponder> &keep)
{
    if (!socket)
        return;
    if (trickleMs <= 0) {
        socket->write(bytes);
        socket->flush();
        // The abort waits for the next turn of the event loop, after the flush, because abort()
        // throws away whatever is still unsent.
        if (cut)
            QTimer::singleShot(0, socket, [socket, keep] {
                if (socket)
                    socket->abort();
            });
        return;
    }
    if (bytes.isEmpty()) {
        if (cut)
            socket->abort();
        return;
    }
    socket->write(bytes.left(1));
    socket->flush();
    // With the socket as context, the chain ends if the socket is destroyed. `abc` at 20 ms sends
    // its bytes at about 0, 20 and 40 ms, and a cut follows at 60.
    QTimer::singleShot(trickleMs, socket, [socket, rest = bytes.mid(1), trickleMs, cut, keep] {
        writeRaw(socket, rest, trickleMs, cut, keep);
    });
}
} // namespace

void FakeServer::handle(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    static const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    RecordedRequest recorded;
    // The enum key `Get` becomes `GET`, so scripts must name methods in capitals to match.
    recorded.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
    QString path = request.url().path();
    // `/api/users/1` is looked up as `users/1`; rawPath keeps the prefix and the percent-encoding.
    if (path.startsWith("/api/"_L1))
        path = path.mid(5);
    recorded.path = path;
    recorded.rawPath = request.url().path(QUrl::FullyEncoded);
    for (const auto &[key, value] : QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded))
        recorded.query.append({key, value});
    recorded.headers = request.headers();
    recorded.body = request.body();
    m_requests.append(recorded);

    FakeReply reply;
    auto route = m_routes.find({recorded.method, path});
    if (route == m_routes.end() || route->second.empty()) {
        reply = FakeReply::json(QJsonObject{{"message"_L1, QString(u"not scripted: "_s + path)}}, 404);
    } else {
        reply = route->second.front();
        // The last reply stays queued and repeats: after on(A) and then(B), requests get A, B, B
        // and so on.
        if (route->second.size() > 1)
            route->second.pop_front();
    }

    // A responder can only be moved, yet a delayed answer or m_hanging needs it after this
    // function returns, hence the shared ownership.
    auto shared = std::make_shared<QHttpServerResponder>(std::move(responder));
    if (reply.hang) {
        m_hanging.push_back(shared);
        return;
    }
    // A raw answer is written past the responder, which must not finish the exchange its own way.
    if (!reply.raw.isEmpty())
        m_hanging.push_back(shared);
    QPointer<QTcpSocket> socket = shared->socket();
    auto answer = [shared, socket, reply] {
        if (!socket)
            return;
        // Dropping the connection wins over a raw answer, and a raw answer over status, headers
        // and body.
        if (reply.dropConnection) {
            socket->abort();
            return;
        }
        if (!reply.raw.isEmpty()) {
            writeRaw(socket, reply.raw, reply.trickleMs, reply.cutAfterRaw, shared);
            return;
        }
        const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
        if (reply.noBody && reply.headers.isEmpty()) {
            shared->write(status);
        } else if (reply.headers.isEmpty()) {
            shared->write(reply.body, "application/json", status);
        } else {
            shared->writeStatusLine(status);
            shared->writeHeader("Content-Type", "application/json");
            shared->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            for (const auto &[name, value] : reply.headers)
                shared->writeHeader(name, value);
            shared->writeBody(reply.body);
        }
    };
    // With `this` as context, a delayed answer is dropped if the server is destroyed first.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, answer);
    else
        answer();
}
