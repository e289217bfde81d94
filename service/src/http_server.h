#pragma once

#include "fault_injector.h"
#include "http_types.h"
#include "request_journal.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>

namespace service {

// A small router over QAbstractHttpServer. Answers are written to the socket by us, which
// gives full control over chunked transfer, delays and deliberately broken answers.
class HttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit HttpServer(QObject *parent = nullptr);

    // pattern: "api/tests/<id>"; a segment "<name>" captures one path segment.
    void route(const QByteArray &method, const QString &pattern, Handler handler);

    FaultInjector &faults() { return m_faults; }
    RequestJournal &journal() { return m_journal; }
    void setRequestLog(bool enabled) { m_log = enabled; }
    // Refuse requests that may come from a web page rather than the app (request_guard.h).
    void setGuardRequests(bool enabled) { m_guard = enabled; }

    // Paths under this prefix are test control: never subject to injected faults and never
    // kept in the journal (so that a test can poll it without filling it).
    void setControlPrefix(const QString &prefix) { m_controlPrefix = prefix; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };

    Response dispatch(const Request &request);
    // Runs the handler (unless the fault fails the request before it), logs, journals and sends.
    void answer(const Request &request, const QString &shownPath, QPointer<QTcpSocket> target,
                const Fault &fault, bool closeAfter, bool control, const QElapsedTimer &timer);
    void send(QPointer<QTcpSocket> socket, const Response &response, const Fault &fault, bool closeAfter);
    void logLine(const Request &request, int status, const QElapsedTimer &timer, const char *note);

    QList<Route> m_routes;
    bool isControlPath(const QString &path) const;

    FaultInjector m_faults;
    RequestJournal m_journal;
    QString m_controlPrefix;
    bool m_log = true;
    bool m_guard = false;
};

} // namespace service
