/*
 * Matches requests to registered handlers by method and path and writes each answer to the socket
 * by hand, altered where a planned fault asks for it. A request is copied into a Request, may be
 * refused by the guard, takes at most one fault unless it is a control path, and then goes through
 * answer, dispatch and send. Delays are timers, so the event loop keeps serving other clients
 * meanwhile, and the socket travels as a QPointer because it may be gone when a timer fires. Log
 * lines and journal entries are written before the send, so they tell what was decided, not what
 * arrived.
 */
#include "http_server.h"

#include "request_guard.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// A status without a case, such as an injected 429, goes out as "429 Status"; HTTP clients go by
// the number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// A method without a case becomes "OTHER", so it matches no GET or POST route and dispatch answers
// 405 or 404.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

// Writes a body in chunked transfer encoding, one piece per event-loop turn (or per delay),
// so that a reader sees the bytes arrive over time without a known length.
void writeChunked(QPointer<QTcpSocket> socket, QByteArray body, int delayMs, qsizetype cutAt)
{
    // A body of 40000 bytes leaves as chunks of 16384, 16384 and 7232 bytes.
    static constexpr qsizetype chunkSize = 16 * 1024;
    auto offset = std::make_shared<qsizetype>(0);
    auto data = std::make_shared<QByteArray>(std::move(body));
    auto step = std::make_shared<std::function<void()>>();
    *step = [socket, offset, data, delayMs, cutAt, step]() {
        // The client may leave between two turns. The closure holds a pointer to itself, so each
        // ending clears it to break that cycle.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            *step = nullptr;
            return;
        }
        // This has to come before the end test: a 10000-byte body with cutAt 5000 leaves whole in
        // the first chunk, and only the missing final chunk shows the client that the answer was
        // cut. A negative cutAt means no cut.
        if (cutAt >= 0 && *offset >= cutAt) {
            socket->abort();
            *step = nullptr;
            return;
        }
        if (*offset >= data->size()) {
            // The zero-length chunk marks the end of the body; an empty body comes here on the
            // first step.
            socket->write("0\r\n\r\n");
            *step = nullptr;
            return;
        }
        const qsizetype length = qMin(chunkSize, data->size() - *offset);
        // Chunk sizes are hexadecimal, so a full chunk is announced as "4000".
        socket->write(QByteArray::number(length, 16) + "\r\n");
        socket->write(data->constData() + *offset, length);
        socket->write("\r\n");
        *offset += length;
        // With the socket as context, the timer is dropped when the socket is destroyed. Even a
        // delay of 0 returns to the event loop first.
        QTimer::singleShot(delayMs, socket, [step]() {
            if (*step)
                (*step)();
        });
    };
    (*step)();
}

// The query as the log and the journal show it, decoded and in order. Payment keys work like
// passwords for one order, so their values are masked.
QList<QPair<QString, QString>> shownQuery(const QUrlQuery &query)
{
    // This list is a copy, so masking leaves the query that the handler reads untouched.
    QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    for (auto &[key, value] : items) {
        if (key == u"key"_s)
            value = u"***"_s;
    }
    return items;
}

} // namespace

HttpServer::HttpServer(QObject *parent) : QAbstractHttpServer(parent) {}

// Patterns are split the same way as request paths, so outer and doubled slashes make no
// difference. Routes are tried in the order they were added and the first match answers: a literal
// "api/tests/recent" must be added before "api/tests/<id>".
void HttpServer::route(const QByteArray &method, const QString &pattern, Handler handler)
{
    m_routes.append(Route{method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler)});
}

// Every string starts with an empty prefix, so without this test an unset prefix would make all
// paths control paths.
bool HttpServer::isControlPath(const QString &path) const
{
    return !m_controlPrefix.isEmpty() && path.startsWith(m_controlPrefix);
}

Response HttpServer::dispatch(const Request &request)
{
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Set once a path fits, even under another method; it decides between 405 and 404 after the
    // loop.
    bool pathKnown = false;
    for (const Route &route : std::as_const(m_routes)) {
        if (route.segments.size() != segments.size())
            continue;
        QHash<QString, QString> params;
        bool match = true;
        for (qsizetype i = 0; i < segments.size() && match; ++i) {
            const QString &part = route.segments.at(i);
            // For the pattern "api/tests/<id>" and the path "api/tests/12" this stores "id" ->
            // "12".
            if (part.startsWith(QLatin1Char('<')) && part.endsWith(QLatin1Char('>')))
                params.insert(part.mid(1, part.size() - 2), segments.at(i));
            else
                match = part == segments.at(i);
        }
        if (!match)
            continue;
        pathKnown = true;
        // A GET route also serves HEAD; the handler runs in full and the body is held back in
        // send.
        const bool methodMatches =
            route.method == request.method || (route.method == "GET" && request.method == "HEAD");
        if (!methodMatches)
            continue;
        Request routed = request;
        routed.params = params;
        try {
            return route.handler(routed);
        } catch (const ApiError &error) {
            // This clause must stay ahead of the general one: ApiError is a std::runtime_error, so
            // the other order would turn a 422 into a 500.
            return Response::json(error.body(), error.status());
        } catch (const std::exception &error) {
            // The details go to stderr only; the client gets a general message.
            QTextStream(stderr) << "internal error on " << request.path << ": " << error.what() << "\n";
            return Response::json(QJsonObject{{u"message"_s, u"خطای داخلی سرویس"_s}}, 500);
        }
    }
    if (pathKnown)
        return Response::json(QJsonObject{{u"message"_s, u"این روش درخواست پشتیبانی نمی شود"_s}}, 405);
    return Response::json(QJsonObject{{u"message"_s, u"مسیر درخواستی یافت نشد"_s}}, 404);
}

// Returns true on every path, even when a timer will answer later, because false would make the
// base class go on to missingHandler.
bool HttpServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    QElapsedTimer timer;
    timer.start();

    Request request;
    request.method = methodName(httpRequest.method());
    request.path = httpRequest.url().path(QUrl::FullyDecoded);
    // "//api/tests/" becomes "api/tests", the form in which the control prefix and the planned
    // faults are compared.
    while (request.path.startsWith(QLatin1Char('/')))
        request.path.remove(0, 1);
    while (request.path.endsWith(QLatin1Char('/')))
        request.path.chop(1);
    request.query = httpRequest.query();
    // Names are lower-cased for the lookups below and in bearerToken; of a repeated header the
    // last value stays.
    for (const auto &[name, value] : httpRequest.headers())
        request.headers.insert(name.toLower(), value);
    request.rawBody = httpRequest.body();
    const QByteArray host = request.headers.value("host");
    request.hostUrl = u"http://"_s + (host.isEmpty() ? u"127.0.0.1:%1"_s.arg(socket->localPort())
                                                     : QString::fromLatin1(host));

    const bool closeAfter = request.headers.value("connection").toLower() == "close";
    QPointer<QTcpSocket> target(socket);

    // The guard comes before the fault lookup, so a refused request uses up no planned fault. It
    // is logged but not journaled.
    if (m_guard) {
        if (const std::optional<Response> refused = refuseUntrusted(request, socket->localPort())) {
            logLine(request, refused->status, timer, " [refused]");
            send(target, *refused, Fault{}, closeAfter);
            return true;
        }
    }

    const bool control = isControlPath(request.path);
    // The other defaults leave the answer as it is, so the code below needs no separate case for
    // "no fault".
    Fault fault;
    fault.remaining = 0;
    if (!control) {
        if (auto planned = m_faults.take(request.method, request.path, request.query))
            fault = *planned;
    }

    // A delay before dispatch keeps the request: its handler runs later even when the client
    // has given up meanwhile, as a slow real service would.
    if (fault.dispatchDelayMs > 0) {
        const QString shownPath = httpRequest.url().path(QUrl::FullyDecoded);
        // The timer captures copies, since httpRequest must not be used after this function
        // returns. The elapsed timer goes along, so the logged time includes this wait.
        QTimer::singleShot(fault.dispatchDelayMs, this,
                           [this, request, shownPath, target, fault, closeAfter, control, timer]() {
                               answer(request, shownPath, target, fault, closeAfter, control, timer);
                           });
        return true;
    }
    answer(request, httpRequest.url().path(QUrl::FullyDecoded), target, fault, closeAfter, control, timer);
    return true;
}

void HttpServer::answer(const Request &request, const QString &shownPath, QPointer<QTcpSocket> target,
                        const Fault &fault, bool closeAfter, bool control, const QElapsedTimer &timer)
{
    // With a status given as well, the request goes on instead and that error answer is itself cut
    // half-way. Control requests take no fault, so the journal needs no control check here.
    if (fault.beforeHandler && fault.cut && fault.status <= 0) {
        // Nothing was handled and nothing is answered: the connection just drops.
        logLine(request, 0, timer, " [cut before handler]");
        m_journal.record({request.method, shownPath, shownQuery(request.query), 0});
        if (target)
            target->abort();
        return;
    }
    Response response;
    if (fault.beforeHandler) {
        const int status = fault.status > 0 ? fault.status : 503;
        response = Response::json(QJsonObject{{u"message"_s, u"خطای شبیه سازی شده سرویس (%1)"_s.arg(status)}},
                                  status);
    } else {
        response = dispatch(request);
    }
    // Without chunking, send can state the Content-Length that the GET body would have.
    if (request.method == "HEAD") {
        response.chunked = false;
        response.headOnly = true;
    }
    // Unless the fault struck before the handler, the handler has already run: its changes stay
    // although the client is told of a failure.
    if (fault.status > 0) {
        response = Response::json(
            QJsonObject{{u"message"_s, u"خطای شبیه سازی شده سرویس (%1)"_s.arg(fault.status)}}, fault.status);
    }
    // The transfer itself is complete and the status is kept, so the client fails in its JSON
    // parser, not in its network layer.
    if (fault.malformed) {
        response.contentType = "application/json; charset=utf-8";
        response.body = "{\"data\": [{\"id\": 1, \"title\": ";
    }

    const char *note = fault.beforeHandler ? " [failed before handler]"
                       : fault.drop        ? " [answer dropped after handler]"
                       : fault.cut         ? " [cut]"
                       : fault.delayMs > 0 ? " [delayed]"
                                           : "";
    // A dropped answer is recorded as none (status 0), as the client saw it.
    const int shownStatus = fault.drop && !fault.beforeHandler ? 0 : response.status;
    // Logged before the wait below, so delayMs is not part of the logged time.
    logLine(request, shownStatus, timer, note);
    if (!control)
        m_journal.record({request.method, shownPath, shownQuery(request.query), shownStatus});

    if (fault.delayMs > 0) {
        QTimer::singleShot(fault.delayMs, this, [this, target, response, fault, closeAfter]() {
            send(target, response, fault, closeAfter);
        });
    } else {
        send(target, response, fault, closeAfter);
    }
}

void HttpServer::send(QPointer<QTcpSocket> socket, const Response &response, const Fault &fault,
                      bool closeAfter)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Checked here rather than in answer, so that delayMs also holds back the closing of the
    // connection.
    if (fault.drop && !fault.beforeHandler) {
        socket->abort();
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Cache-Control: no-store\r\n";
    head += "X-Tavirel-Service: local-demo\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (closeAfter)
        head += "Connection: close\r\n";
    if (response.chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        socket->write(head);
        // A cut is planned at half the body; -1 sends all of it.
        writeChunked(socket, response.body, response.chunkDelayMs, fault.cut ? response.body.size() / 2 : -1);
        return;
    }
    // The length is that of the full body even for a cut: with 1000 bytes announced and 500 sent,
    // the client can tell that the rest is missing.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    if (response.headOnly) {
        socket->write(head);
        return;
    }
    if (fault.cut) {
        socket->write(head);
        socket->write(response.body.left(response.body.size() / 2));
        // abort discards what is still buffered, so the half body is flushed first and the
        // connection dropped on the next turn.
        socket->flush();
        QTimer::singleShot(0, socket, [socket]() {
            if (socket)
                socket->abort();
        });
        return;
    }
    // One write per answer: split writes of head and body meet delayed acknowledgements.
    socket->write(head + response.body);
    // Unlike abort, this lets the pending bytes go out before closing.
    if (closeAfter)
        socket->disconnectFromHost();
}

void HttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Q_UNUSED(request);
    Fault none;
    // A default Fault changes nothing, so this equals the 404 that dispatch gives for an unknown
    // path.
    send(QPointer<QTcpSocket>(socket),
         Response::json(QJsonObject{{u"message"_s, u"مسیر درخواستی یافت نشد"_s}}, 404), none, false);
}

void HttpServer::logLine(const Request &request, int status, const QElapsedTimer &timer, const char *note)
{
    if (!m_log)
        return;
    // Only the method, path and query are logged: bodies can carry passwords and codes.
    QString target = u"/"_s + request.path;
    const QList<QPair<QString, QString>> query = shownQuery(request.query);
    for (qsizetype i = 0; i < query.size(); ++i)
        target += (i == 0 ? u"?"_s : u"&"_s) + query.at(i).first + u'=' + query.at(i).second;
    QTextStream out(stdout);
    // Nanoseconds are shown as milliseconds: 1530000 prints as 1.53.
    out << QDateTime::currentDateTime().toString(u"HH:mm:ss.zzz"_s) << ' '
        << QString::fromLatin1(request.method) << ' ' << target << " -> " << status << ' '
        << QString::number(double(timer.nsecsElapsed()) / 1e6, 'f', 2) << " ms" << note << '\n';
    // Flushed per line so that a reader of a pipe sees each request at once.
    out.flush();
}

} // namespace service
