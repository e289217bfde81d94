/*
 * Drives the real API client against a fake HTTP server on loopback and checks what callers get
 * back: the data, or an exception whose type, text and delivery state tell them what happened. A
 * typical test registers a reply on the server, sends a request through outcome(), which turns the
 * result into a Kind and a text, and then looks at what the server recorded. The client and the
 * store are shared by the whole run, so init() resets base URL and stored data before a test or
 * data row, while a test that changes the time-outs puts them back itself.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "services/api_client.h"
#include "services/api_path.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "test_util.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
namespace db = database_service;

namespace {
// Differs from kBadStatus by a single letter near the end (مجددا here, مجدد there). The
// comparisons depend on that letter to tell a missing answer from an answer with a bad status, so
// do not merge or tidy the two texts.
const QString kNoAnswer =
    u"خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجددا امتحان نمایید"_s;
const QString kBadStatus =
    u"خطا در برقراری ارتباط با سرور! لطفا اتصال به اینترنت خود را بررسی و مجدد امتحان نمایید"_s;
// Expected when a refusal carries no usable text of its own, such as the body {} or an empty
// message beside an empty list of errors.
const QString kNoMessage = u"خطا در دریافت اطلاعات از سرور. لطفا با پشتیبانی درتماس باشید"_s;

// One value for success and one for each exception type that outcome() catches, so a data row can
// name the expected failure.
enum class Kind { Ok, FetchData, BadRequest, Unauthorised, UnProcessable, TypeError };

FakeReply redirect(int status, const QUrl &to)
{
    // A relative URL stays relative in the Location header, which lets a data function build a
    // same-origin redirect before any server has a port.
    FakeReply reply = FakeReply::json(QJsonObject{}, status);
    reply.headers.append({"Location", to.toEncoded()});
    return reply;
}

// A loopback port nobody listens on.
quint16 closedPort()
{
    // Port 0 makes the system choose a free port. The listener closes when probe goes out of scope
    // at the return, so a connection to the returned number is then refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace
// Needed for Kind to be a column type in QTest's data tables, and it has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestApiClient : public QObject
{
    Q_OBJECT

private:
    // Holds the local store for this run, so the tests do not touch the data of the user who runs
    // them. The folder is removed when the test object is destroyed.
    QTemporaryDir m_home;
    // Created by init() and deleted by cleanup(), so replies and recorded requests never carry
    // over from one row to the next. It is not valid inside the _data functions, which run before
    // init().
    FakeServer *m_server = nullptr;

    // Runs the request and reports which failure came out and its text.
    std::pair<Kind, QString> outcome(QCoro::Task<ApiResponse> task)
    {
        // An exception outside the five types below is not caught here and leaves outcome(), so it
        // cannot pass for one of the expected kinds.
        try {
            const ApiResponse response = waitForTask(std::move(task));
            // Compact JSON gives a text that can be compared exactly, such as {"x":1}. Data that
            // is not an object would come out as {}, because toObject() returns an empty object
            // for it.
            return {Kind::Ok, QString::fromUtf8(
                                  QJsonDocument(response.data.toObject()).toJson(QJsonDocument::Compact))};
        } catch (const FetchDataException &e) {
            return {Kind::FetchData, e.toString()};
        } catch (const BadRequestException &e) {
            return {Kind::BadRequest, e.toString()};
        } catch (const UnauthorisedException &e) {
            return {Kind::Unauthorised, e.toString()};
        } catch (const UnProcessableEntityException &e) {
            return {Kind::UnProcessable, e.toString()};
        } catch (const TypeError &e) {
            return {Kind::TypeError, QString::fromUtf8(e.what())};
        }
    }

private slots:
    void initTestCase()
    {
        // Has to come before initApp(): the variable decides where the store is put, so setting it
        // later would leave the store in the real data folder.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp()); // the service client, then the store, as at start-up
    }

    void init()
    {
        m_server = new FakeServer(this);
        // Set again for each row because the server is new and because some tests point the client
        // at another port.
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
        // Leaves no token, user or open count behind. The tests that expect no Authorization
        // header, or an open count of exactly 1 after one addAppOpenCount(), rely on this.
        await(db::clearApp());
    }
    void cleanup()
    {
        // Deleted here instead of being left to its QObject parent, which would keep the servers
        // of all rows alive until the end of the run.
        delete m_server;
        QVERIFY(settleRequests());
    }

    void statusMapping_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");

        QTest::newRow("200 returned as it is")
            << 200 << QByteArray(R"({"x":1})") << Kind::Ok << u"{\"x\":1}"_s;
        // Success is 200 alone, not the whole 2xx range: 201 fails although its body is a readable
        // object.
        QTest::newRow("201 is a failure")
            << 201 << QByteArray("{}") << Kind::FetchData << u"Error During Communication: "_s + kBadStatus;
        QTest::newRow("204") << 204 << QByteArray() << Kind::FetchData
                             << u"Error During Communication: "_s + kBadStatus;
        QTest::newRow("404") << 404 << QByteArray("{}") << Kind::FetchData
                             << u"Error During Communication: "_s + kBadStatus;
        // The status decides before the body matters, so an HTML page gives the bad-status text
        // and not a JSON reading error.
        QTest::newRow("500 with a page") << 500 << QByteArray("<html>oops</html>") << Kind::FetchData
                                         << u"Error During Communication: "_s + kBadStatus;
        QTest::newRow("400 message") << 400 << QByteArray(R"({"message":"x"})") << Kind::BadRequest << u"x"_s;
        QTest::newRow("400 empty object") << 400 << QByteArray("{}") << Kind::BadRequest << kNoMessage;
        // The text column stays empty for TypeError rows because statusMapping() does not compare
        // it.
        QTest::newRow("400 that is no object") << 400 << QByteArray("[1]") << Kind::TypeError << QString();
        // QJsonObject keeps its keys sorted, so walking it would give name before phone and the
        // text a, b, c. The expected c, a, b can only come from the order in the raw body.
        QTest::newRow("422 errors joined in the order sent")
            << 422 << QByteArray(R"({"message":"m","errors":{"phone":["c"],"name":["a","b"]}})")
            << Kind::UnProcessable << u"c\na\nb"_s;
        // The message stands last here and first in the row above, so its place in the body cannot
        // be what makes errors win.
        QTest::newRow("422 errors win over message")
            << 422 << QByteArray(R"({"errors":{"name":["a","b"],"phone":["c"]},"message":"m"})")
            << Kind::UnProcessable << u"a\nb\nc"_s;
        // A field may hold a bare string where a list is usual; it counts as a list of one.
        QTest::newRow("422 lone message instead of a list")
            << 422 << QByteArray(R"({"errors":{"note":"long"},"message":"m"})") << Kind::UnProcessable
            << u"long"_s;
        QTest::newRow("422 errors without text fall back to the message")
            << 422 << QByteArray(R"({"errors":{},"message":"m"})") << Kind::UnProcessable << u"m"_s;
        // An empty list and an empty message both count as nothing said, so the fallback text
        // appears instead of a blank error.
        QTest::newRow("422 with nothing to say")
            << 422 << QByteArray(R"({"errors":{"x":[]},"message":""})") << Kind::UnProcessable << kNoMessage;
        // Text, not JSON, but nested deep enough to overflow the stack of a recursive scanner.
        QTest::newRow("400 malformed and nested a million deep")
            << 400 << QByteArray(R"({"x":)" + QByteArray(1'000'000, '[')) << Kind::TypeError << QString();
        // The 1000 arrays are closed and must still be read, unlike the unclosed million above.
        // Finding the order of the keys has to step over them and still report phone before name.
        QTest::newRow("422 errors in the order sent after a deeply nested value")
            << 422
            << QByteArray(R"({"a":)" + QByteArray(1000, '[') + QByteArray(1000, ']') +
                          R"(,"errors":{"phone":["c"],"name":["a"]}})")
            << Kind::UnProcessable << u"c\na"_s;
        QTest::newRow("403") << 403 << QByteArray(R"({"message":"no"})") << Kind::Unauthorised << u"no"_s;
        QTest::newRow("401 without message") << 401 << QByteArray("{}") << Kind::Unauthorised << kNoMessage;
    }
    void statusMapping()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        FakeReply reply;
        reply.status = status;
        reply.body = body;
        // True only for the 204 row, the one row with an empty body.
        reply.noBody = body.isEmpty();
        m_server->on("GET", u"thing"_s, reply);

        const auto [gotKind, gotText] = outcome(apiGet(u"thing"_s));
        QCOMPARE(gotKind, kind);
        // The wording of a TypeError is not part of what callers are promised here, so only its
        // kind is checked.
        if (kind != Kind::TypeError)
            QCOMPARE(gotText, text);
    }

    void unauthorisedSignsOutLocally()
    {
        // Token, user and open count are all filled first, so that the checks below can see each
        // of them being wiped.
        db::setUserToken(u"old"_s);
        db::putLocaleUser(User{u"a"_s, u"b"_s, u"0912"_s, {}, {}, {}, {}});
        db::addAppOpenCount();
        m_server->on("GET", u"auth/user"_s, QJsonObject{{"message"_L1, u"Unauthenticated."_s}}, 401);

        const auto [kind, text] = outcome(apiGet(u"auth/user"_s));
        QCOMPARE(kind, Kind::Unauthorised);
        QCOMPARE(text, u"Unauthenticated."_s);
        // The sign-out runs on its own after the request has failed, so the token is polled. The
        // two checks after it do not wait: they require the rest of the store to be wiped by the
        // time the token is seen to be gone.
        QTRY_COMPARE(db::getUserToken(), QString());
        QCOMPARE(db::getLocaleUser(), User::initial());
        QCOMPARE(db::getAppOpenCount(), 0);
    }

    void refusalSignsOutOnlyTheTokenItCarried_data()
    {
        // The columns follow time: the token in the store when the request leaves, the token
        // handed to the call, and the token in the store when the 401 arrives. In the second row
        // the request carries "old" while "new" is stored by then, so "new" and the open count
        // must survive.
        QTest::addColumn<QString>("storedWhenSent");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("storedWhenRefused");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("the stored token") << u"t1"_s << QString() << u"t1"_s << true;
        // An old token's late refusal (the sign-out request) after a new sign-in finished.
        QTest::newRow("an old token, a new sign-in meanwhile") << QString() << u"old"_s << u"new"_s << false;
        // Nothing was carried: the refusal says nothing about the stored sign-in, and the other
        // things the store keeps (the intro was seen) stay.
        QTest::newRow("no token") << QString() << QString() << QString() << false;
    }
    void refusalSignsOutOnlyTheTokenItCarried()
    {
        QFETCH(QString, storedWhenSent);
        QFETCH(QString, given);
        QFETCH(QString, storedWhenRefused);
        QFETCH(bool, signsOut);
        db::setUserToken(storedWhenSent);
        db::addAppOpenCount();
        FakeReply refusal = FakeReply::json(QJsonObject{{"message"_L1, u"Unauthenticated."_s}}, 401);
        // Leaves time to change the stored token after the request has arrived and before its
        // refusal is sent.
        refusal.delayMs = 100;
        m_server->on("GET", u"auth/logout"_s, refusal);

        auto request = apiGet(u"auth/logout"_s, {}, given.isEmpty() ? std::nullopt : std::optional(given));
        // Once the server has the request, its token is fixed. Changing the store before this
        // point could put the later token into the header and spoil the case.
        QVERIFY(m_server->waitForRequests(1));
        db::setUserToken(storedWhenRefused);
        QCOMPARE(outcome(std::move(request)).first, Kind::Unauthorised);
        QTest::qWait(50); // the sign-out, when there is one, runs on its own
        // That nothing happens cannot be polled for, hence the fixed wait above. The open count
        // went to 1 before the request, so it shows whether the whole store was cleared or left
        // alone.
        QCOMPARE(db::getUserToken(), signsOut ? QString() : storedWhenRefused);
        QCOMPARE(db::getAppOpenCount(), signsOut ? 0 : 1);
    }

    void requestWithoutAnswerTimesOut()
    {
        FakeReply silence;
        silence.hang = true;
        m_server->on("GET", u"config"_s, silence);
        ApiClient::instance().setTimeout(300);
        const auto [kind, text] = outcome(apiGet(u"config"_s));
        // Put back before the comparisons, because a failing QCOMPARE returns at once and would
        // leave 300 ms in the shared client for the tests that follow.
        ApiClient::instance().setTimeout(ApiClient::kDefaultTimeoutMs);
        QCOMPARE(kind, Kind::FetchData);
        QCOMPARE(text, u"Error During Communication: "_s + kNoAnswer);
    }

    void baseUrlWithOrWithoutSlash_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("with") << u"/api/"_s;
        QTest::newRow("without") << u"/api"_s;
    }
    void baseUrlWithOrWithoutSlash()
    {
        QFETCH(QString, suffix);
        ApiClient::instance().setBaseUrl(QUrl(u"http://127.0.0.1:%1"_s.arg(m_server->port()) + suffix));
        // Both spellings have to end up as the same base URL, and the raw path below shows exactly
        // one slash between api and auth.
        QCOMPARE(ApiClient::instance().baseUrl(), m_server->baseUrl());
        m_server->on("GET", u"auth/user"_s, QJsonObject{});
        await(apiGet(u"auth/user"_s));
        QCOMPARE(m_server->last().rawPath, u"/api/auth/user"_s);
    }

    void slugsBecomeOneSegment_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("sentPath"); // empty: refused before any request
        QTest::newRow("plain") << u"civil-law"_s << u"/api/products/civil-law"_s;
        QTest::newRow("persian") << u"حقوق"_s << u"/api/products/%D8%AD%D9%82%D9%88%D9%82"_s;
        QTest::newRow("space") << u"a b"_s << u"/api/products/a%20b"_s;
        QTest::newRow("query and fragment") << u"a?x=1#y"_s << u"/api/products/a%3Fx%3D1%23y"_s;
        // The percent sign itself is encoded, so %2F goes out as %252F. The server decodes it once
        // and gets the text %2F back, not a slash that would start a new segment.
        QTest::newRow("encoded slash stays text") << u"a%2F..%2Fb"_s << u"/api/products/a%252F..%252Fb"_s;
        QTest::newRow("encoded dots stay text") << u"%2E%2E"_s << u"/api/products/%252E%252E"_s;
        QTest::newRow("backslash") << u"..\\x"_s << u"/api/products/..%5Cx"_s;
        // Only the exact names . and .. have a special meaning in a path, so three dots are an
        // ordinary slug.
        QTest::newRow("three dots") << u"..."_s << u"/api/products/..."_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("dot") << u"."_s << QString();
        QTest::newRow("dot dot") << u".."_s << QString();
        // A slash is refused and not sent as %2F, so a slug can never reach across into another
        // endpoint, as the climbing row tries to.
        QTest::newRow("slash") << u"a/b"_s << QString();
        QTest::newRow("climbing") << u"../auth/logout"_s << QString();
        QTest::newRow("leading slash") << u"/auth"_s << QString();
    }
    void slugsBecomeOneSegment()
    {
        QFETCH(QString, slug);
        QFETCH(QString, sentPath);
        FakeReply any = FakeReply::json(QJsonObject{}); // whatever path arrives is answered
        if (sentPath.isEmpty()) {
            // The exception comes from building the segment, before any request exists, so there
            // is nothing to ask the server about.
            QVERIFY_THROWS_EXCEPTION(InvalidPathException, api_path::segment(slug));
            return;
        }
        // The reply is registered under the decoded slug, while rawPath below holds the bytes as
        // sent. Comparing both shows that the encoding is right and that it decodes to the slug
        // that went in.
        m_server->on("GET", u"products/"_s + slug, any);
        await(apiGet(u"products/"_s + api_path::segment(slug)));
        QCOMPARE(m_server->last().rawPath, sentPath);
        QCOMPARE(m_server->last().path, u"products/"_s + slug);
    }

    void idsArePositiveIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("segment"); // empty: refused
        QTest::newRow("id") << u"42"_s << u"42"_s;
        // This is 2^63 - 1, the largest qint64. The "too large" row is one more and must be
        // refused, not wrapped round or cut to the limit.
        QTest::newRow("largest") << u"9223372036854775807"_s << u"9223372036854775807"_s;
        QTest::newRow("zero") << u"0"_s << QString();
        QTest::newRow("negative") << u"-3"_s << QString();
        QTest::newRow("signed") << u"+3"_s << QString();
        QTest::newRow("spaces") << u" 3"_s << QString();
        // QChar::isDigit() accepts these digits too, so a check built on it alone would let them
        // through. Only ASCII digits make an id.
        QTest::newRow("persian digits") << u"۴۲"_s << QString();
        QTest::newRow("exponent") << u"1e3"_s << QString();
        QTest::newRow("too large") << u"9223372036854775808"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void idsArePositiveIntegers()
    {
        QFETCH(QString, text);
        QFETCH(QString, segment);
        if (segment.isEmpty())
            QVERIFY_THROWS_EXCEPTION(InvalidPathException, api_path::idSegment(text));
        else
            QCOMPARE(api_path::idSegment(text), segment);
        // Independent of the row: the overload for numbers keeps the same rule, with 7 accepted
        // and 0 refused.
        QCOMPARE(api_path::segment(qint64(7)), u"7"_s);
        QVERIFY_THROWS_EXCEPTION(InvalidPathException, api_path::segment(qint64(0)));
    }

    void detachedRequestRunsToItsEndAndReportsItsFailure()
    {
        QLoggingCategory::setFilterRules(u"tavirel.warning=true"_s);
        m_server->on("GET", u"config"_s, QJsonObject{}, 500);
        // This is the actual check: QTest fails the test if the expected message never comes. It
        // has to be set up before the request starts, and the filter rule above makes sure the
        // warning is let through.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^probe failed: Error During Communication"_s));
        startDetached(apiGet(u"config"_s), "probe"); // nobody keeps or awaits it
        QVERIFY(m_server->waitForRequests(1));
        // The failure is logged after the server has seen the request, so the event loop must run
        // a little longer before the logging rules are reset.
        QTest::qWait(50);
        QLoggingCategory::setFilterRules(QString());
    }

    void unreachableHost()
    {
        QTcpServer probe; // find a port nobody listens on
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        // The port has to be released before the request, otherwise the probe would accept the
        // connection and the case would no longer be a refused one.
        probe.close();
        ApiClient::instance().setBaseUrl(QUrl(u"http://127.0.0.1:%1/api/"_s.arg(port)));
        const auto [kind, text] = outcome(apiGet(u"config"_s));
        QCOMPARE(kind, Kind::FetchData);
        QCOMPARE(text, u"Error During Communication: "_s + kNoAnswer);
    }

    void droppedConnectionIsNoAnswer()
    {
        FakeReply reply;
        reply.dropConnection = true;
        m_server->on("GET", u"config"_s, reply);
        const auto [kind, text] = outcome(apiGet(u"config"_s));
        QCOMPARE(kind, Kind::FetchData);
        QCOMPARE(text, u"Error During Communication: "_s + kNoAnswer);
    }

    // Whatever the status line said, an answer that breaks off (cut, reset, time-out, abort) is no
    // answer: the no-connection text, never a reading error.
    void anAnswerThatBreaksOffIsNoAnswer_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("timeoutMs");
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 40\r\n\r\n";
        FakeReply cut;
        // The header promises 40 bytes and 19 are sent before the connection closes, so the 200
        // alone must not make this a success.
        cut.raw = head + R"({"data": {"id": 1, )";
        cut.cutAfterRaw = true;
        QTest::newRow("cut after the status line") << cut << 0;
        FakeReply stalled;
        stalled.raw = head + R"({"data": )";
        // The connection stays open with 9 of 40 bytes sent, so only a time-out can end it. That
        // is why this row sets 300 ms; 0 in the other rows keeps the default.
        QTest::newRow("stalled after the status line") << stalled << 300;
        FakeReply chunked;
        // The chunk announces 9 bytes and all 9 arrive, but the closing zero-length chunk does
        // not. With no Content-Length to compare, that missing end is the only sign of the cut.
        chunked.raw =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
            "9\r\n{\"data\": ";
        chunked.cutAfterRaw = true;
        QTest::newRow("chunked answer cut") << chunked << 0;
        FakeReply error;
        // Only 10 of the 60 promised bytes arrive. A complete 422 would be UnProcessable, but half
        // a refusal cannot be read and counts as no answer.
        error.raw = "HTTP/1.1 422 Unprocessable\r\nContent-Type: application/json\r\nContent-Length: "
                    "60\r\n\r\n{\"errors\":";
        error.cutAfterRaw = true;
        QTest::newRow("a refusal cut") << error << 0;
    }
    void anAnswerThatBreaksOffIsNoAnswer()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, timeoutMs);
        m_server->on("GET", u"auth/user"_s, reply);
        if (timeoutMs > 0)
            ApiClient::instance().setTimeout(timeoutMs);
        const auto [kind, text] = outcome(apiGet(u"auth/user"_s));
        ApiClient::instance().setTimeout(ApiClient::kDefaultTimeoutMs);
        QCOMPARE(kind, Kind::FetchData);
        QCOMPARE(text, u"Error During Communication: "_s + kNoAnswer);
    }

    // A 200 that is not the service's answer fails (and may have been acted on).
    void aTwoHundredThatIsNoAnswerFails_data()
    {
        QTest::addColumn<QByteArray>("wire");
        // The length is taken from the body, so these answers are complete on the wire and only
        // their content is at fault. The explicit return type gives a real QByteArray even where
        // Qt's string builder makes + yield an expression that refers to temporaries.
        const auto ok = [](const QByteArray &type, const QByteArray &body) -> QByteArray {
            return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                   "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        QTest::newRow("empty") << ok("application/json", {});
        QTest::newRow("HTML page") << ok("text/html", "<html><body>login to the wifi</body></html>");
        // The brackets balance, so this is well-formed JSON that fails for its depth alone.
        QTest::newRow("nested past the reader's limit")
            << ok("application/json", QByteArray(3000, '[') + QByteArray(3000, ']'));
    }
    void aTwoHundredThatIsNoAnswerFails()
    {
        QFETCH(QByteArray, wire);
        FakeReply reply;
        reply.raw = wire;
        m_server->on("PUT", u"tests/5"_s, reply);
        try {
            await(apiPut(u"tests/5"_s, QJsonObject{{"correct"_L1, true}}));
            QFAIL("taken as delivered");
        } catch (const FetchDataException &error) {
            // The service answered 200 and may have stored the change, so the failure must not
            // claim that the request was not sent or was refused.
            QCOMPARE(error.delivery(), Delivery::unknown);
            QCOMPARE(error.toString(), u"Error During Communication: "_s + kBadStatus);
        }
    }

    // What a failure says about whether the service can have acted.
    void failuresTellWhetherTheRequestArrived_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Delivery>("delivery");
        QTest::addColumn<int>("retryAfterMs");
        FakeReply dropped;
        dropped.dropConnection = true;
        FakeReply hang;
        hang.hang = true;
        FakeReply busy = FakeReply::json(QJsonObject{}, 429);
        busy.headers.append({QByteArray("Retry-After"), QByteArray("7")});
        // The reply is only a placeholder, since the test sends this row to a closed port and the
        // server never sees it.
        QTest::newRow("refused connection") << FakeReply() << Delivery::notSent << 0;
        QTest::newRow("connection dropped after the request") << dropped << Delivery::unknown << 0;
        QTest::newRow("time-out after the request") << hang << Delivery::unknown << 0;
        QTest::newRow("502") << FakeReply::json(QJsonObject{}, 502) << Delivery::unknown << 0;
        // The header counts in seconds and retryAfterMs() in milliseconds, so 7 becomes 7000.
        QTest::newRow("429 with Retry-After") << busy << Delivery::refused << 7000;
        QTest::newRow("408") << FakeReply::json(QJsonObject{}, 408) << Delivery::refused << 0;
        // Relative, so the same origin without the server (rows are made before init() starts it).
        QTest::newRow("307 to the same origin") << redirect(307, QUrl(u"other"_s)) << Delivery::unknown << 0;
    }
    void failuresTellWhetherTheRequestArrived()
    {
        QFETCH(FakeReply, reply);
        QFETCH(Delivery, delivery);
        QFETCH(int, retryAfterMs);
        // The row is recognised by its name, so renaming it in the table would send the request to
        // the running server instead.
        if (QByteArray(QTest::currentDataTag()) == "refused connection")
            ApiClient::instance().setBaseUrl(QUrl(u"http://127.0.0.1:%1/api/"_s.arg(closedPort())));
        m_server->on("POST", u"tickets"_s, reply);
        // Gives the redirect row a working target: if the client followed it, the POST would
        // succeed and reach QFAIL.
        m_server->on("POST", u"other"_s, QJsonObject{{"data"_L1, 1}});
        ApiClient::instance().setTimeout(300);
        try {
            await(apiPost(u"tickets"_s, QJsonObject{{"title"_L1, u"x"_s}}));
            QFAIL("no failure");
        } catch (const FetchDataException &error) {
            QCOMPARE(error.delivery(), delivery);
            QCOMPARE(error.retryAfterMs(), retryAfterMs);
        }
        ApiClient::instance().setTimeout(ApiClient::kDefaultTimeoutMs);
        // Never sent again: neither by Qt's HTTP layer after the dropped connection nor to where
        // a redirect pointed.
        QTest::qWait(200);
        for (const RecordedRequest &request : m_server->requests())
            QCOMPARE(request.path, u"tickets"_s);
        // At most one and not exactly one, because the refused connection leaves no request at
        // all.
        QVERIFY(m_server->requests().size() <= 1);
    }

    // Qt's HTTP layer sends a request again by itself when its connection closes before an answer;
    // for a request that changes something that would be a second ticket or order.
    void aChangingRequestIsNeverSentTwiceByTheNetworkLayer_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }
    void aChangingRequestIsNeverSentTwiceByTheNetworkLayer()
    {
        QFETCH(QByteArray, method);
        FakeReply dropped;
        dropped.dropConnection = true;
        m_server->on(method, u"orders"_s, dropped);
        // The success is there for a second sending: a silent repeat would come out as Ok, and the
        // check for FetchData would catch it as well as the count of requests.
        m_server->then(method, u"orders"_s, FakeReply::json(QJsonObject{{"data"_L1, 1}}));
        m_server->on("POST", u"orders/whole"_s, QJsonObject{{"data"_L1, 1}});
        const QJsonObject body{{"product"_L1, 3}};
        auto task = method == "POST"  ? apiPost(u"orders"_s, body)
                    : method == "PUT" ? apiPut(u"orders"_s, body)
                                      : apiDelete(u"orders"_s, body);
        QCOMPARE(outcome(std::move(task)).first, Kind::FetchData);
        QTest::qWait(200);
        QCOMPARE(m_server->requests().size(), 1);
        // A body still goes whole when nothing goes wrong.
        m_server->clearRequests();
        // Guards the other side: whatever keeps a request from being repeated must not cost it its
        // body, so the recorded JSON has to equal what was sent.
        QCOMPARE(outcome(apiPost(u"orders/whole"_s, body)).first, Kind::Ok);
        QCOMPARE(m_server->last().json(), body);
    }

    // Redirects: a read follows one on the service's own origin only; nothing else follows one, and
    // the token and body never go to another host.
    void redirects_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<bool>("followed");
        // Four statuses with five rows each. 307 and 308 keep the method by the HTTP standard,
        // while 301 and 302 are often followed as a GET, so both groups are tried.
        for (const int status : {301, 302, 307, 308}) {
            QTest::addRow("GET %d same origin", status) << QByteArray("GET") << status << true << true;
            QTest::addRow("GET %d other origin", status) << QByteArray("GET") << status << false << false;
            QTest::addRow("POST %d same origin", status) << QByteArray("POST") << status << true << false;
            QTest::addRow("POST %d other origin", status) << QByteArray("POST") << status << false << false;
            QTest::addRow("PUT %d same origin", status) << QByteArray("PUT") << status << true << false;
        }
    }
    void redirects()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        QFETCH(bool, followed);
        // A second server listening at the same time has another port, which makes it another
        // origin although the host is the same.
        FakeServer other;
        FakeServer &target = sameOrigin ? *m_server : other;
        db::setUserToken(u"secret"_s);
        // The base URL ends in a slash, so resolving "landing" against it gives /api/landing on
        // the chosen server.
        m_server->on(method, u"auth/login"_s,
                     redirect(status, target.baseUrl().resolved(QUrl(u"landing"_s))));
        // Registered for all three methods because a followed redirect may change POST to GET;
        // whichever arrives would be answered and would show up as a success.
        for (const QByteArray &verb : {QByteArray("GET"), QByteArray("POST"), QByteArray("PUT")})
            target.on(verb, u"landing"_s, QJsonObject{{"data"_L1, 1}});
        const QJsonObject body{{"mobile"_L1, u"09120000000"_s}, {"password"_L1, u"p"_s}};
        auto task = method == "GET"    ? apiGet(u"auth/login"_s)
                    : method == "POST" ? apiPost(u"auth/login"_s, body)
                                       : apiPut(u"auth/login"_s, body);
        const auto [kind, text] = outcome(std::move(task));
        QCOMPARE(kind, followed ? Kind::Ok : Kind::FetchData);
        QTest::qWait(100);
        // The redirect's target heard nothing unless it was followed (a read on the same origin).
        const auto landed = [](const FakeServer &server) {
            return std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const RecordedRequest &request) { return request.path == u"landing"_s; });
        };
        // Holds for all rows: in the same-origin rows nothing points to this server, and in the
        // others the redirect must not be followed.
        QCOMPARE(landed(other), 0);
        QCOMPARE(landed(*m_server) > 0, followed);
        db::setUserToken({});
    }

    // A trickle of a byte a second never trips the transfer time-out; the overall deadline ends it.
    void aTrickleMeetsTheDeadline()
    {
        FakeReply trickle;
        trickle.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n" +
                      QByteArray(400, ' ');
        // Pauses of 100 ms stay far below the 1000 ms transfer time-out, which starts afresh
        // whenever data arrives. So it is the 1500 ms deadline that has to end the request.
        trickle.trickleMs = 100;
        m_server->on("POST", u"auth/login"_s, trickle);
        ApiClient::instance().setTimeout(1000);
        ApiClient::instance().setDeadline(1500);
        QElapsedTimer clock;
        clock.start();
        const auto [kind, text] = outcome(apiPost(u"auth/login"_s, QJsonObject{}));
        ApiClient::instance().setTimeout(ApiClient::kDefaultTimeoutMs);
        ApiClient::instance().setDeadline(ApiClient::kDefaultDeadlineMs);
        QCOMPARE(kind, Kind::FetchData);
        QCOMPARE(text, u"Error During Communication: "_s + kNoAnswer);
    }

    // A user who stops waiting ends every request under way; each says it was cancelled.
    void waitingCanBeCancelled()
    {
        FakeReply hang;
        hang.hang = true;
        m_server->on("POST", u"auth/login"_s, hang);
        bool cancelled = false;
        QString text;
        // The results go in as reference parameters, not captures, because captures of a coroutine
        // lambda live in the lambda object and not in the coroutine's frame. Both variables must
        // outlive the task, which is awaited below.
        auto task = [](bool &cancelled, QString &text) -> QCoro::Task<> {
            try {
                co_await apiPost(u"auth/login"_s, QJsonObject{});
            } catch (const FetchDataException &error) {
                cancelled = error.cancelled();
                text = error.toString();
            }
        };
        auto running = task(cancelled, text);
        // Makes sure the request is really under way; cancelling earlier would test a request that
        // had not yet reached the server.
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(ApiClient::instance().requestsUnderWay(), 1);
        ApiClient::instance().cancelWaiting();
        await(std::move(running));
        QVERIFY(cancelled);
        // The text is the same as for a lost connection, so cancelled() is the only way for a
        // caller to tell that the user gave up.
        QCOMPARE(text, u"Error During Communication: "_s + kNoAnswer);
        QCOMPARE(ApiClient::instance().requestsUnderWay(), 0);
    }

    void commonHeadersWithoutToken()
    {
        m_server->on("GET", u"config"_s, QJsonObject{});
        await(apiGet(u"config"_s));
        const RecordedRequest request = m_server->last();
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Is-Mobile"), QByteArray("false"));
        QCOMPARE(request.header("Default-Target-Platform"), QByteArray("linux"));
        // Version, build number and platform in one literal, so this line has to change together
        // with the application's version.
        QCOMPARE(request.header("App-Version"), QByteArray("1.1.6+10-linux"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void tokenSources_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("stored token") << u"s1"_s << QString() << QByteArray("Bearer s1");
        // A token passed to the call is only a fallback: with s1 stored and g1 given, s1 is sent.
        QTest::newRow("stored token wins over the given one")
            << u"s1"_s << u"g1"_s << QByteArray("Bearer s1");
        QTest::newRow("given token when none is stored") << QString() << u"g1"_s << QByteArray("Bearer g1");
    }
    void tokenSources()
    {
        QFETCH(QString, stored);
        QFETCH(QString, given);
        QFETCH(QByteArray, sent);
        db::setUserToken(stored);
        m_server->on("GET", u"auth/logout"_s, QJsonObject{});
        await(apiGet(u"auth/logout"_s, {}, given.isEmpty() ? std::nullopt : std::optional(given)));
        QCOMPARE(m_server->last().header("Authorization"), sent);
    }

    void verbsQueryAndBody()
    {
        m_server->on("GET", u"tests"_s, QJsonObject{});
        m_server->on("POST", u"auth/login"_s, QJsonObject{});
        m_server->on("PUT", u"tests/7"_s, QJsonObject{});
        m_server->on("DELETE", u"cart/3"_s, QJsonObject{});

        // The value a&b=c ی holds both query separators, so it comes back whole only if they are
        // encoded. The number and the boolean must arrive as the texts 2 and true.
        await(apiGet(u"tests"_s,
                     {{u"state"_s, u"leitner"_s}, {u"page"_s, 2}, {u"q"_s, u"a&b=c ی"_s}, {u"all"_s, true}}));
        QCOMPARE(m_server->last().method, QByteArray("GET"));
        // A list of pairs and not a map, so the comparison also covers the order of the
        // parameters.
        const QList<std::pair<QString, QString>> query{
            {u"state"_s, u"leitner"_s}, {u"page"_s, u"2"_s}, {u"q"_s, u"a&b=c ی"_s}, {u"all"_s, u"true"_s}};
        QCOMPARE(m_server->last().query, query);

        await(apiPost(u"auth/login"_s, QJsonObject{{"username"_L1, u"0912"_s}}));
        // The extra parentheses keep the preprocessor from splitting the macro's argument at the
        // comma inside the braces.
        QCOMPARE(m_server->last().json(), (QJsonObject{{"username"_L1, u"0912"_s}}));
        await(apiPut(u"tests/7"_s, QJsonObject{{"correct"_L1, true}}));
        QCOMPARE(m_server->last().method, QByteArray("PUT"));
        QCOMPARE(m_server->last().json().value("correct"_L1), QJsonValue(true));
        await(apiDelete(u"cart/3"_s));
        QCOMPARE(m_server->last().method, QByteArray("DELETE"));
        QCOMPARE(m_server->last().path, u"cart/3"_s);
    }

    void pathIsNeverReadAsQuery()
    {
        m_server->on("GET", u"products/a?b"_s, QJsonObject{});
        // Unless the question mark is encoded, the server would see the path products/a with the
        // query b.
        await(apiGet(u"products/a?b"_s));
        QCOMPARE(m_server->last().path, u"products/a?b"_s);
        QVERIFY(m_server->last().query.isEmpty());
    }
};

// Runs with a QCoreApplication, so the tests have the event loop that networking needs but require
// no display.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
