// With the test-control endpoints on, requests that may come from a web page are refused before
// they reach a handler: a foreign Host, any Origin, a POST that is not JSON.
#include "request_guard.h"
#include "service_harness.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Tests the request guard twice: as a plain function over a table of requests, then through a
// running service. The table test builds each request in memory and compares the refusal status
// with the row's expected one, without a network. The wire test writes raw bytes to the port the
// service was started on, then uses the harness's own client to show that refused posts left the
// configuration alone and an accepted one changed it. kPort serves only the table, whose rows
// spell 8787 out in their headers, so the two must change together.
constexpr quint16 kPort = 8787;

service::Request requestOf(const QByteArray &method, const QString &path,
                           const QList<QPair<QByteArray, QByteArray>> &headers)
{
    service::Request request;
    request.method = method;
    request.path = path;
    for (const auto &[name, value] : headers)
        request.headers.insert(name, value);
    return request;
}

// The status line's code of an answer to exactly these bytes, sent over a fresh connection.
int rawStatus(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // -1 means no connection within five seconds; a connection that yields no status line gives 0
    // instead, so neither can pass for a 403 or 415.
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write(bytes);
    QByteArray answer;
    // The status line may arrive in pieces, so reading goes on until the first line break, a
    // closed connection or ten seconds without data. From "HTTP/1.1 415 ..." the second word gives
    // 415.
    while (!answer.contains("\r\n") && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    return answer.split(' ').value(1).toInt();
}

} // namespace

using Headers = QList<QPair<QByteArray, QByteArray>>;
// The alias is needed here: the comma inside the QPair type would split the macro's argument in
// two.
Q_DECLARE_METATYPE(Headers)

class RequestGuardTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;
    // The real port, known only once initTestCase has started the service.
    quint16 port = 0;

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so the service's output is shown
        // as the reason.
        QVERIFY2(service.start(), qPrintable(service.output()));
        port = quint16(QUrl(service.baseUrl()).port());
    }

    void rules_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<int>("status"); // 0: let through

        const QByteArray own = "127.0.0.1:8787";
        const QByteArray json = "application/json";
        QTest::newRow("the app's GET") << QByteArray("GET") << u"api/config"_s << Headers{{"host", own}} << 0;
        QTest::newRow("localhost") << QByteArray("GET") << u"api/config"_s
                                   << Headers{{"host", "localhost:8787"}} << 0;
        QTest::newRow("the app's POST") << QByteArray("POST") << u"api/dev/grant"_s
                                        << Headers{{"host", own}, {"content-type", json}} << 0;
        // Neither the letter case nor the charset parameter may affect the match.
        QTest::newRow("JSON with a charset")
            << QByteArray("POST") << u"api/auth/login"_s
            << Headers{{"host", own}, {"content-type", "Application/JSON; charset=utf-8"}} << 0;
        // The content type rule does not extend to PUT.
        QTest::newRow("PUT without a type")
            << QByteArray("PUT") << u"api/tests/1"_s << Headers{{"host", own}} << 0;
        QTest::newRow("no Host") << QByteArray("GET") << u"api/config"_s << Headers{} << 403;
        QTest::newRow("a re-bound name")
            << QByteArray("GET") << u"api/config"_s << Headers{{"host", "attacker.example:8787"}} << 403;
        QTest::newRow("another port")
            << QByteArray("GET") << u"api/config"_s << Headers{{"host", "127.0.0.1:9"}} << 403;
        QTest::newRow("no port") << QByteArray("GET") << u"api/config"_s << Headers{{"host", "127.0.0.1"}}
                                 << 403;
        QTest::newRow("a foreign origin")
            << QByteArray("GET") << u"api/config"_s
            << Headers{{"host", own}, {"origin", "http://attacker.example"}} << 403;
        // Browsers send the literal "null" for an opaque origin, so it must count as an origin
        // rather than as a missing header.
        QTest::newRow("an opaque origin")
            << QByteArray("POST") << u"api/dev/grant"_s
            << Headers{{"host", own}, {"origin", "null"}, {"content-type", json}} << 403;
        QTest::newRow("even its own origin on the API")
            << QByteArray("POST") << u"api/dev/grant"_s
            << Headers{{"host", own}, {"origin", "http://127.0.0.1:8787"}, {"content-type", json}} << 403;
        QTest::newRow("a text/plain POST") << QByteArray("POST") << u"api/dev/grant"_s
                                           << Headers{{"host", own}, {"content-type", "text/plain"}} << 415;
        QTest::newRow("a form POST to the API")
            << QByteArray("POST") << u"api/dev/grant"_s
            << Headers{{"host", own}, {"content-type", "application/x-www-form-urlencoded"}} << 415;
        QTest::newRow("a POST without a type")
            << QByteArray("POST") << u"api/dev/reset"_s << Headers{{"host", own}} << 415;
        // The exception to the API's rules: under payment/ a form type passes, and so does an
        // Origin equal to the service's own address.
        QTest::newRow("the payment page's own form")
            << QByteArray("POST") << u"payment/5/pay"_s
            << Headers{{"host", own},
                       {"origin", "http://127.0.0.1:8787"},
                       {"content-type", "application/x-www-form-urlencoded"}}
            << 0;
        QTest::newRow("the payment page opened")
            << QByteArray("GET") << u"payment/5"_s << Headers{{"host", own}} << 0;
        QTest::newRow("a foreign page posting to the payment")
            << QByteArray("POST") << u"payment/5/pay"_s
            << Headers{{"host", own},
                       {"origin", "http://attacker.example"},
                       {"content-type", "application/x-www-form-urlencoded"}}
            << 403;
        QTest::newRow("a plain-text post to the payment")
            << QByteArray("POST") << u"payment/5/pay"_s
            << Headers{{"host", own}, {"content-type", "text/plain"}} << 415;
    }
    void rules()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(Headers, headers);
        QFETCH(int, status);
        const auto refused = service::refuseUntrusted(requestOf(method, path, headers), kPort);
        // No refusal is mapped to 0, the table's value for a request let through.
        QCOMPARE(refused ? refused->status : 0, status);
        if (refused)
            QVERIFY(
                !QJsonDocument::fromJson(refused->body).object().value(u"message"_s).toString().isEmpty());
    }

    // Over the wire: what a web page could send changes nothing; the app's own requests work.
    void aPageCannotDriveTheService()
    {
        // Must carry the actual port, or the guard would refuse every request for its Host and
        // hide the rule under test.
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
        const QByteArray body = R"({"obsoleteNumber": 99})";
        // Counted from the body, here 22 bytes, so the service reads exactly what is sent.
        const QByteArray length = "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        QCOMPARE(rawStatus(port, "POST /api/dev/config HTTP/1.1\r\n" + host + "Content-Type: text/plain\r\n" +
                                     length + "Connection: close\r\n\r\n" + body),
                 415);
        QCOMPARE(rawStatus(port, "POST /api/dev/config HTTP/1.1\r\n" + host +
                                     "Origin: http://attacker.example\r\nContent-Type: application/json\r\n" +
                                     length + "Connection: close\r\n\r\n" + body),
                 403);
        QCOMPARE(rawStatus(port, "POST /api/dev/config HTTP/1.1\r\nHost: attacker.example:" +
                                     QByteArray::number(port) + "\r\nContent-Type: application/json\r\n" +
                                     length + "Connection: close\r\n\r\n" + body),
                 403);
        // The status is checked first because a failed read would also give a number other than
        // 99.
        const ApiReply config = service.get(u"api/config"_s);
        QCOMPARE(config.status, 200);
        QVERIFY(config.json.value(u"obsoleteNumber"_s).toInt() != 99);

        // Runs last because it stores the 99 that the check above must not find. The same path and
        // value now succeed, so the refusals came from the headers.
        QCOMPARE(service.post(u"api/dev/config"_s, {{u"obsoleteNumber"_s, 99}}).status, 200);
        QCOMPARE(service.get(u"api/config"_s).json.value(u"obsoleteNumber"_s).toInt(), 99);
    }
};

QTEST_GUILESS_MAIN(RequestGuardTest)
#include "request_guard_test.moc"
