/*
 * Runs the service binary as a child process and talks to it over HTTP, the way a client does.
 * start() must succeed before the first request, because the base URL is read from the service's
 * own output. The request methods all go through send(), which blocks until the reply is in and
 * packs it into an ApiReply. The account, clock and grant helpers are thin layers over post().
 * Checks are left to the tests.
 */
#include "service_harness.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// HTTP header names ignore case, so the comparison does too. The first match wins, and a missing
// header gives an empty value.
QByteArray ApiReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ServiceUnderTest::ServiceUnderTest() = default;

ServiceUnderTest::~ServiceUnderTest()
{
    stop();
}

// Port 0 lets the system pick a free port, so several test programs can run side by side; the real
// port is then read from the output. Returns false if the process does not start, exits early or
// has not announced its address within 30 seconds.
bool ServiceUnderTest::start(const QStringList &extraArguments)
{
    m_process = std::make_unique<QProcess>();
    // With both streams merged, the address is found whichever one it is printed to, and error
    // messages land in the same text.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{u"--port"_s, u"0"_s, u"--dev"_s, u"--data"_s, m_dataDir.path()};
    arguments += extraArguments;
    m_process->start(QStringLiteral(TAVIREL_SERVICE_BINARY), arguments);
    if (!m_process->waitForStarted(10000))
        return false;
    // The slash after the port is matched but not captured. It ensures that the port has arrived
    // in full, as output cut off in the middle of the number does not match, and send() adds its
    // own slash.
    static const QRegularExpression listening(u"listening on (http://127\\.0\\.0\\.1:\\d+)/"_s);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        m_process->waitForReadyRead(200);
        // Output arrives in arbitrary pieces, so it is appended and the whole text is searched
        // each time.
        m_output += QString::fromUtf8(m_process->readAll());
        const auto match = listening.match(m_output);
        if (match.hasMatch()) {
            m_baseUrl = match.captured(1);
            return true;
        }
        // Looked at after reading, so the last words of a process that gave up are already in the
        // output.
        if (m_process->state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

// Asks the process to end and kills it after five seconds. It can be called before start() or
// twice, because a missing process is skipped; the destructor relies on that.
void ServiceUnderTest::stop()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_process.reset();
}

// Makes the asynchronous request look synchronous by running a local event loop until the reply
// finishes or 30 seconds pass. An empty token leaves out the Authorization header, which is how
// anonymous requests are made.
ApiReply ServiceUnderTest::send(const QByteArray &verb, const QString &pathAndQuery, const QByteArray &body,
                                const QString &token, bool followRedirects)
{
    QNetworkRequest request(QUrl(m_baseUrl + u'/' + pathAndQuery));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    // With the manual policy a redirect is returned as it is, so a test can look at its status and
    // headers.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                         : QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a timer still pending when the loop is destroyed
    // does not fire.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();

    ApiReply answer;
    if (!reply->isFinished()) {
        reply->abort();
        answer.error = u"timed out"_s;
    }
    // Without an HTTP response the attribute is empty and the status becomes 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    if (reply->error() != QNetworkReply::NoError)
        answer.error = reply->errorString();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
    // Only a JSON object counts as valid: an array parses without error but still gives false here
    // and an empty json.
    answer.jsonValid = parseError.error == QJsonParseError::NoError && document.isObject();
    answer.json = document.object();
    reply->deleteLater();
    return answer;
}

ApiReply ServiceUnderTest::get(const QString &path, const QString &token, const QUrlQuery &query)
{
    // Without a query the question mark is left out; otherwise the values are percent-encoded for
    // the URL.
    const QString target = query.isEmpty() ? path : path + u'?' + query.toString(QUrl::FullyEncoded);
    return send("GET", target, {}, token);
}

ApiReply ServiceUnderTest::post(const QString &path, const QJsonObject &body, const QString &token)
{
    return send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

ApiReply ServiceUnderTest::put(const QString &path, const QJsonObject &body, const QString &token)
{
    return send("PUT", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

// An empty object sends no body at all, not the two characters of an empty JSON object.
ApiReply ServiceUnderTest::del(const QString &path, const QJsonObject &body, const QString &token)
{
    return send("DELETE", path,
                body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

// On failure this warns and returns an empty token, so later requests go out unauthenticated.
QString ServiceUnderTest::registerUser(const QString &mobile, const QString &password)
{
    const ApiReply reply = post(u"api/auth/register"_s, {{u"name"_s, u"کاربر"_s},
                                                         {u"lastName"_s, u"آزمایشی"_s},
                                                         {u"username"_s, mobile},
                                                         {u"password"_s, password}});
    if (reply.status != 200)
        qWarning() << "registration failed" << reply.status << reply.body;
    return reply.json.value(u"accessToken"_s).toString();
}

QString ServiceUnderTest::login(const QString &mobile, const QString &password)
{
    return post(u"api/auth/login"_s, {{u"username"_s, mobile}, {u"password"_s, password}})
        .json.value(u"accessToken"_s)
        .toString();
}

void ServiceUnderTest::setClock(const QString &isoInstant)
{
    const ApiReply reply = post(u"api/dev/clock"_s, {{u"now"_s, isoInstant}});
    if (reply.status != 200)
        qWarning() << "setting the clock failed" << reply.body;
}

// Moves the clock on from where it stands, so calls add up: 47 and then 1 make 48 hours.
void ServiceUnderTest::advanceHours(double hours)
{
    post(u"api/dev/clock"_s, {{u"advanceHours"_s, hours}});
}

void ServiceUnderTest::grant(const QString &mobile, const QString &productSlug)
{
    const ApiReply reply =
        post(u"api/dev/grant"_s, {{u"username"_s, mobile}, {u"productSlug"_s, productSlug}});
    if (reply.status != 200)
        qWarning() << "grant failed" << reply.body;
}
