#pragma once

#include "fault_injector.h"
#include "http_types.h"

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
    void setRequestLog(bool enabled) { m_log = enabled; }

    // Paths under this prefix are never subject to injected faults.
    void setFaultExemptPrefix(const QString &prefix) { m_faultExempt = prefix; }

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
    void send(QPointer<QTcpSocket> socket, const Response &response, const Fault &fault, bool closeAfter);
    void logLine(const Request &request, int status, const QElapsedTimer &timer, const char *note);

    QList<Route> m_routes;
    FaultInjector m_faults;
    QString m_faultExempt;
    bool m_log = true;
};

} // namespace service
