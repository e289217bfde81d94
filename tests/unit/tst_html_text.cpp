/*
 * Drives the path that HTML from the service takes: cleaned markup, split into pieces that can be
 * laid out, then shown in a QML view, with tapped links judged separately. Most markup tests are
 * tables of rows, where a function ending in _data fills the columns that its namesake fetches.
 * The base URL of ApiClient and the list of content hosts are process-wide state; each test or row
 * gets a new fake server, and a test that changes either setting puts it back. The later tests run
 * the view, the page repository and the controller against such markup and replies.
 */
#include "app/app_setup.h"
#include "fake_server.h"
#include "modules/page/page_repository.h"
#include "routing/router.h"
#include "screens/page/page_controller.h"
#include "services/api_client.h"
#include "services/app_exception.h"
#include "test_util.h"
#include "ui/html_text.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>

#include <QtQml/QQmlExtensionPlugin>
#include <functional>

// A statically linked QML module has to be referenced from the program; without this the "import
// Tavirel" lines in the view tests would not resolve.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;
using html_text::LinkAction;
using html_text::LinkDecision;

// Test columns are stored by meta-type, and linkPolicy_data has a column of this type.
Q_DECLARE_METATYPE(LinkDecision)

namespace {

// Whether the markup's elements are balanced and nest at most 24 deep.
bool balancedAndBounded(const QString &safe)
{
    // Group 1 is the slash of an end tag and group 2 the element's name. A match ends at the first
    // >, so this suits markup whose attribute values hold none, with names in lower case.
    static const QRegularExpression tag(u"<(/?)([a-z0-9]+)[^>]*>"_s);
    int depth = 0;
    int deepest = 0;
    for (auto it = tag.globalMatch(safe); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // These elements have no end tag, so counting them would leave the depth above zero at the
        // end.
        if (QStringList{u"br"_s, u"hr"_s, u"img"_s}.contains(m.captured(2)))
            continue;
        // For <p><b>x</b></p> the depth goes 1, 2, 1, 0 and the deepest is 2. An end tag with
        // nothing open takes it below zero and fails at once, since a later start tag could bring
        // the sum back to zero.
        depth += m.captured(1).isEmpty() ? 1 : -1;
        if (depth < 0)
            return false;
        deepest = std::max(deepest, depth);
    }
    return depth == 0 && deepest <= 24;
}
// What a piece without tables costs to lay out: its characters, and 28 for each element.
qsizetype layoutCost(const QString &safe)
{
    // Matches start tags alone: an end tag has a slash after the bracket, and an escaped bracket
    // in the text is &lt;.
    static const QRegularExpression start(u"<[a-z]"_s);
    // Characters are counted as code points, so an emoji made of two UTF-16 units costs 1. For
    // example, <p>ab</p> costs 2 + 28 = 30.
    return QTextDocumentFragment::fromHtml(safe).toPlainText().toUcs4().size() + 28 * safe.count(start);
}

} // namespace

// Receives what the desktop opener hands to the system.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival, so a test can compare the whole list and notice an extra call.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls the handler by its name with a QUrl, so this must stay a slot with
    // this signature.
    void open(const QUrl &url) { opened.append(url); }
};

// The HTML of the service made safe for the rich-text view, the link policy, the page endpoint
// and the page screen's controller.
class TestHtmlText : public QObject
{
    Q_OBJECT

private:
    // Takes the place of the user's data directory for the run and is removed along with the test
    // object.
    QTemporaryDir m_home;
    // Made in init() and deleted in cleanup(), so replies and recorded requests do not carry over
    // from one test to the next.
    FakeServer *m_server = nullptr;
    // One engine serves the whole run; it is a child of the test object, which deletes it.
    QQmlEngine *m_engine = nullptr;

    // A component made from QML text, with the application's module available.
    QQuickItem *create(const QByteArray &qml)
    {
        // The component may go at the end of this function, because the object it created lives on
        // and belongs to the caller, who puts it in a unique_ptr.
        QQmlComponent component(m_engine);
        // The text has no file of its own, so this address is the base for relative names in it
        // and appears in error messages.
        component.setData(qml, QUrl(u"qrc:/test/View.qml"_s));
        QObject *object = component.create();
        if (!object)
            qWarning() << component.errors();
        // Null when creation failed or the root is not an item, so callers check the result before
        // they use it.
        return qobject_cast<QQuickItem *>(object);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Must come before initApp(), so that on Linux a data path looked up during set-up already
        // falls in the temporary directory.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(u"qrc:/"_s); // where the module's qmldir sits in the resources
        // The rows of sanitising_data that keep an image use these two hosts; without them those
        // images would be dropped too.
        html_text::setContentHosts({u"cdn.example"_s, u"a.example"_s});
    }
    void init()
    {
        // Runs before each test and before each row of a table. The server comes first because the
        // client's base URL is taken from it.
        m_server = new FakeServer(this);
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
    }
    // Qt Test calls this after a failed check as well, so a failing test does not leave its server
    // behind.
    void cleanup() { delete m_server; }

    void linkPolicy_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<LinkDecision>("decision");
        // The decision to follow nothing: the default action with an empty target.
        const LinkDecision ignore{};
        auto go = [](const char *to) { return LinkDecision{LinkAction::Navigate, QString::fromLatin1(to)}; };
        auto out = [](const char *to) {
            return LinkDecision{LinkAction::OpenExternal, QString::fromLatin1(to)};
        };
        // With two slashes a URL parser reads "support" as the host, with three it would be the
        // path. The rows up to "many slashes" expect one route form for all of them, with a single
        // leading slash and the query kept.
        QTest::newRow("app, no slash") << u"tavirel://support"_s << go("/support");
        QTest::newRow("app, slash") << u"tavirel:///leaderboard"_s << go("/leaderboard");
        QTest::newRow("app, deeper") << u"tavirel://product/civil-pack"_s << go("/product/civil-pack");
        QTest::newRow("app, query kept") << u"tavirel://support-create?s=1"_s << go("/support-create?s=1");
        QTest::newRow("app, many slashes") << u"tavirel:////dashboard"_s << go("/dashboard");
        // Schemes compare without regard to case; a plain prefix test would miss this one.
        QTest::newRow("app, upper case") << u"TAVIREL://support"_s << go("/support");
        // Nothing follows the scheme, so there is no route to go to.
        QTest::newRow("app, empty") << u"tavirel://"_s << ignore;
        QTest::newRow("https") << u"https://example.com/a?b=c"_s << out("https://example.com/a?b=c");
        QTest::newRow("http") << u"http://example.com"_s << out("http://example.com");
        // The spaces are trimmed before the link is judged and do not appear in the target.
        QTest::newRow("spaces around") << u"  https://example.com/x "_s << out("https://example.com/x");
        // Three slashes leave the host empty, and the next row has no host part at all. A web link
        // needs a host to be opened.
        QTest::newRow("http without host") << u"http:///etc/passwd"_s << ignore;
        QTest::newRow("http, no slashes") << u"http:example.com"_s << ignore;
        QTest::newRow("file") << u"file:///etc/hostname"_s << ignore;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << ignore;
        QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << ignore;
        QTest::newRow("relative") << u"support"_s << ignore;
        QTest::newRow("absolute path") << u"/etc/hostname"_s << ignore;
        QTest::newRow("qrc") << u"qrc:/assets/images/logo.svg"_s << ignore;
        QTest::newRow("mailto") << u"mailto:a@example.com"_s << ignore;
        // The scheme has to match as a whole; comparing just its first seven letters would let
        // this through.
        QTest::newRow("other app") << u"tavirelx://support"_s << ignore;
        QTest::newRow("empty") << QString() << ignore;
    }
    void linkPolicy()
    {
        QFETCH(QString, link);
        QFETCH(LinkDecision, decision);
        const LinkDecision got = html_text::decideLink(link);
        // Compared as int so that a failed check can print both values.
        QCOMPARE(int(got.action), int(decision.action));
        QCOMPARE(got.target, decision.target);
    }

    // A tapped link reaches the router or the desktop's opener, and nothing else does.
    void activatedLinksGoWhereThePolicySays()
    {
        UrlSink sink;
        // From here openUrl() ends in the sink, so no browser starts. The file scheme is caught as
        // well, so a local link that slipped through would be recorded rather than opened.
        QDesktopServices::setUrlHandler(u"http"_s, &sink, "open");
        QDesktopServices::setUrlHandler(u"https"_s, &sink, "open");
        QDesktopServices::setUrlHandler(u"file"_s, &sink, "open");
        // A link may lead to either router signal, so both are watched and their counts are added
        // below.
        QSignalSpy pushed(&Router::instance(), &Router::pushRequested);
        QSignalSpy replaced(&Router::instance(), &Router::goRequested);

        for (const QString &hostile :
             {u"file:///etc/hostname"_s, u"javascript:alert(1)"_s, u"/etc/hostname"_s})
            QVERIFY(!HtmlText::activateLink(hostile));
        // The return value alone would not show that an address had been handed over before the
        // refusal.
        QVERIFY(sink.opened.isEmpty());
        QCOMPARE(pushed.size(), 0);

        QVERIFY(HtmlText::activateLink(u"https://example.com/terms"_s));
        QCOMPARE(sink.opened, QList<QUrl>{QUrl(u"https://example.com/terms"_s)});
        QVERIFY(HtmlText::activateLink(u"tavirel://page/about"_s));
        // Exactly one request in total, whichever signal carried it.
        QCOMPARE(pushed.size() + replaced.size(), 1);
        // Takes the spy that recorded something, then its first emission and that emission's first
        // argument.
        const auto route = (pushed.isEmpty() ? replaced : pushed).first().first().value<ResolvedRoute>();
        // The router's guard decides where it ends; the request was for the page.
        QVERIFY2(route.location == "/page/about"_L1 || route.location.startsWith("/splash"_L1),
                 qPrintable(route.location));

        // The handlers are process-wide and point at the local sink, so they are removed before it
        // goes out of scope.
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QDesktopServices::unsetUrlHandler(u"file"_s);
    }

    void sanitising_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text kept") << u"<p>سلام &amp; خوش آمدید</p>"_s << u"<p>سلام &amp; خوش آمدید</p>"_s;
        // Qt underlines links by default, so the anchor gets an inline style that turns this off.
        QTest::newRow("link loses underline")
            << u"<a href=\"tavirel://support\">x</a>"_s
            << u"<a href=\"tavirel://support\" style=\"text-decoration:none;\">x</a>"_s;
        // Attributes are not echoed in their old order: here src is written after width.
        QTest::newRow("remote image kept") << u"<img src=\"https://cdn.example/a.png\" width=\"40\">"_s
                                           << u"<img width=\"40\" src=\"https://cdn.example/a.png\">"_s;
        // An image that is refused leaves no gap or placeholder, and the text on both sides joins
        // up.
        QTest::newRow("file image dropped")
            << u"<p>a<img src=\"file:///etc/hostname\">b</p>"_s << u"<p>ab</p>"_s;
        QTest::newRow("qrc image dropped") << u"<img src=\"qrc:/assets/images/logo.svg\">"_s << QString();
        QTest::newRow("relative image dropped") << u"<img src=\"logo.png\">"_s << QString();
        QTest::newRow("absolute path image dropped") << u"<img src=\"/etc/hostname\">"_s << QString();
        QTest::newRow("data image dropped") << u"<img src=\"data:image/png;base64,AAAA\">"_s << QString();
        // Names in upper case and values without quotes are read as HTML reads them, so this is
        // the same local file as above.
        QTest::newRow("unquoted upper case") << u"<IMG SRC=file:///etc/hostname>"_s << QString();
        // &#58; is a colon. References in the value are decoded before the scheme is judged,
        // otherwise this would look like an address without a scheme.
        QTest::newRow("entity-spelt scheme") << u"<img src=\"file&#58;///etc/hostname\">"_s << QString();
        // The same decoding lets a good address through, and the output has the plain colon.
        QTest::newRow("entity-spelt https kept") << u"<img src=\"https&#58;//cdn.example/a.png\">"_s
                                                 << u"<img src=\"https://cdn.example/a.png\">"_s;
        QTest::newRow("no src") << u"<img alt=\"x\">"_s << QString();
        QTest::newRow("http without host") << u"<img src=\"http:///etc/hostname\">"_s << QString();
        // The > inside the quotes does not end the tag. Ending there would leave the rest of the
        // tag in the text.
        QTest::newRow("image in a quoted >")
            << u"<img alt=\"a>b\" src=\"file:///etc/hostname\">c"_s << u"c"_s;
        QTest::newRow("stylesheet link")
            << u"<link rel=\"stylesheet\" href=\"file:///etc/x.css\">t"_s << u"t"_s;
        // The content of style and script goes with the element, unlike that of body further down,
        // whose text stays.
        QTest::newRow("style element") << u"<style>@import url(file:///x.css);</style>t"_s << u"t"_s;
        QTest::newRow("script") << u"<script>alert(1)</script>t"_s << u"t"_s;
        QTest::newRow("comment") << u"a<!-- <img src=\"file:///x\"> -->b"_s << u"ab"_s;
        // The attribute is dropped for both kinds of value, while the table elements around the
        // text remain.
        QTest::newRow("background attribute")
            << u"<table background=\"file:///x.png\"><tr><td background=\"/x.png\">t</td></tr></table>"_s
            << u"<table><tr><td>t</td></tr></table>"_s;
        QTest::newRow("body dropped, content kept")
            << u"<body background=\"file:///x.png\">t</body>"_s << u"t"_s;
        QTest::newRow("style with url dropped")
            << u"<p style=\"background-image:url(file:///x.png)\">t</p>"_s << u"<p>t</p>"_s;
        // In CSS \75 is the letter u, so this spells url( without containing the word. The whole
        // style attribute goes, as in the row before.
        QTest::newRow("style with escape dropped")
            << u"<p style=\"background:\\75rl(/x.png)\">t</p>"_s << u"<p>t</p>"_s;
        // The declaration comes back closed with a semicolon, so that further ones can be appended
        // after it.
        QTest::newRow("harmless style kept")
            << u"<p style=\"color:#8a5a00\">t</p>"_s << u"<p style=\"color:#8a5a00;\">t</p>"_s;
        QTest::newRow("event handler dropped")
            << u"<p onclick=\"x()\" dir=\"rtl\">t</p>"_s << u"<p dir=\"rtl\">t</p>"_s;
        // A bracket followed by a space starts no tag, so both are text and come out escaped.
        QTest::newRow("stray angle brackets") << u"a < b > c"_s << u"a &lt; b &gt; c"_s;
        // A tag that is still open at the end of the input is dropped with everything in it.
        QTest::newRow("unfinished tag") << u"a<img src=\"file:///x"_s << u"a"_s;
        // Values are rewritten in double quotes, so a double quote inside becomes &quot; or it
        // would end the value early.
        QTest::newRow("quote in attribute")
            << u"<img alt='say \"hi\"' src='https://a.example/i.png'>"_s
            << u"<img alt=\"say &quot;hi&quot;\" src=\"https://a.example/i.png\">"_s;
    }
    void sanitising()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        // For the rows that drop everything the expected string is null, which compares equal to
        // an empty one. The list of pieces then has one empty entry rather than none.
        QCOMPARE(html_text::sanitize(html), expected);
        // A short text is one piece, the same.
        QCOMPARE(html_text::sanitizePieces(html), QStringList{expected});
    }

    // Images come from the service itself, or over https from its host or a content host, and
    // never from a local address (even one configured as a content host).
    void imageOrigins_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("contentHost");
        QTest::addColumn<QString>("src");
        QTest::addColumn<bool>("allowed");
        const QString dev = u"http://127.0.0.1:8787/api/"_s;
        const QString live = u"https://api.tavirel.example/api/"_s;
        // The service's own address is accepted even though it is local and plain http, but
        // scheme, host and port must all match; the next three rows each break one of these.
        QTest::newRow("dev: the local service itself")
            << dev << QString() << u"http://127.0.0.1:8787/files/a.png"_s << true;
        QTest::newRow("dev: another server on loopback")
            << dev << QString() << u"http://127.0.0.1:9999/a.png"_s << false;
        QTest::newRow("dev: https on loopback")
            << dev << QString() << u"https://127.0.0.1:8787/a.png"_s << false;
        QTest::newRow("dev: localhost by name")
            << dev << QString() << u"http://localhost:8787/a.png"_s << false;
        QTest::newRow("dev: a content host")
            << dev << u"cdn.example"_s << u"https://cdn.example/a.png"_s << true;
        QTest::newRow("live: its own host")
            << live << QString() << u"https://api.tavirel.example/storage/a.png"_s << true;
        // Over https the host decides, not the port, unlike for a local service.
        QTest::newRow("live: its host, another port")
            << live << QString() << u"https://api.tavirel.example:8443/a.png"_s << true;
        QTest::newRow("live: its host over http")
            << live << QString() << u"http://api.tavirel.example/a.png"_s << false;
        // Host names compare without regard to case.
        QTest::newRow("live: a content host")
            << live << u"cdn.example"_s << u"https://CDN.example/a.png"_s << true;
        QTest::newRow("live: a content host over http")
            << live << u"cdn.example"_s << u"http://cdn.example/a.png"_s << false;
        QTest::newRow("live: any other host")
            << live << u"cdn.example"_s << u"https://other.example/a.png"_s << false;
        // A user name or password rules the address out, although the host is on the list.
        QTest::newRow("live: credentials in the address")
            << live << u"cdn.example"_s << u"https://u:p@cdn.example/a.png"_s << false;
        // A numeric address is no obstacle in itself: this one is public and listed.
        QTest::newRow("live: a public address")
            << live << u"93.184.216.34"_s << u"https://93.184.216.34/a.png"_s << true;
        const struct
        {
            const char *name;
            QString host;
            QString src;
        } local[] = {
            {"loopback", u"127.0.0.1"_s, u"https://127.0.0.1/a.png"_s},
            {"private 10", u"10.0.0.5"_s, u"https://10.0.0.5/a.png"_s},
            {"private 172", u"172.16.0.1"_s, u"https://172.16.0.1/a.png"_s},
            {"private 192", u"192.168.1.1"_s, u"https://192.168.1.1/a.png"_s},
            {"shared 100.64", u"100.64.0.1"_s, u"https://100.64.0.1/a.png"_s},
            {"link-local metadata", u"169.254.169.254"_s, u"https://169.254.169.254/latest"_s},
            {"unspecified", u"0.0.0.0"_s, u"https://0.0.0.0/a.png"_s},
            {"IPv6 loopback", u"::1"_s, u"https://[::1]/a.png"_s},
            {"IPv6 unique local", u"fd00::1"_s, u"https://[fd00::1]/a.png"_s},
            {"IPv6 link-local", u"fe80::1"_s, u"https://[fe80::1]/a.png"_s},
            {"IPv4 mapped loopback", u"::ffff:127.0.0.1"_s, u"https://[::ffff:127.0.0.1]/a.png"_s},
            {"localhost", u"localhost"_s, u"https://localhost/a.png"_s},
            {"a .localhost name", u"x.localhost"_s, u"https://x.localhost/a.png"_s},
            {"a decimal number", u"2130706433"_s, u"https://2130706433/a.png"_s},
            {"a hex number", u"0x7f.1"_s, u"https://0x7f.1/a.png"_s},
            {"a short form", u"127.1"_s, u"https://127.1/a.png"_s},
        };
        // The joined name lives until the end of the statement, which is enough because newRow()
        // makes its own copy.
        for (const auto &row : local)
            QTest::newRow(QByteArray(QByteArray("local: ") + row.name).constData())
                << live << row.host << row.src << false;
    }
    void imageOrigins()
    {
        QFETCH(QString, service);
        QFETCH(QString, contentHost);
        QFETCH(QString, src);
        QFETCH(bool, allowed);
        // Both settings are saved here and put back before the first check, because a failing
        // QCOMPARE leaves the function at once and would pass them on to later tests.
        const QUrl before = ApiClient::instance().baseUrl();
        const QStringList hosts = html_text::contentHosts();
        ApiClient::instance().setBaseUrl(QUrl(service));
        // An empty column means no content hosts, not a list with one empty name.
        html_text::setContentHosts(contentHost.isEmpty() ? QStringList() : QStringList{contentHost});
        // An empty result means refused. The same address then goes through the whole sanitiser,
        // and both must give the same answer.
        const QString kept = html_text::remoteImageSource(src);
        const QString html = html_text::sanitize(u"<p>a<img src=\""_s + src + u"\">b</p>"_s);
        ApiClient::instance().setBaseUrl(before);
        html_text::setContentHosts(hosts);
        QCOMPARE(!kept.isEmpty(), allowed);
        QCOMPARE(html.contains(u"<img"_s), allowed);
    }

    // Deep nesting is bounded (tables flattened past three levels, any element past a fixed
    // depth dropped), so no text can hold the window: checked in what the rich-text engine builds.
    void nestingIsBounded_data()
    {
        QTest::addColumn<QString>("html");
        const auto repeat = [](const QString &part, int times) { return part.repeated(times); };
        // The word in the innermost cell is the marker that nestingIsBounded() looks for, so
        // flattening must keep the text.
        QTest::newRow("20 tables") << repeat(u"<table><tr><td>"_s, 20) + u"نهان"_s +
                                          repeat(u"</td></tr></table>"_s, 20);
        QTest::newRow("300 tables") << repeat(u"<table><tr><td>"_s, 300) + u"نهان"_s +
                                           repeat(u"</td></tr></table>"_s, 300);
        // There is no row element and nothing is closed, so the sanitiser has to supply the end
        // tags itself.
        QTest::newRow("300 tables, never closed") << repeat(u"<table><td>"_s, 300) + u"نهان"_s;
        QTest::newRow("300 tables, two cells each")
            << repeat(u"<table><tr><td>a</td><td>"_s, 300) + u"نهان"_s + repeat(u"</td></tr></table>"_s, 300);
        QTest::newRow("300 lists") << repeat(u"<ul><li>"_s, 300) + u"نهان"_s;
        QTest::newRow("300 quotes") << repeat(u"<blockquote>"_s, 300) + u"نهان"_s;
        // No single kind of element tells the depth here, so the limit has to count them together.
        QTest::newRow("300 mixed") << repeat(u"<div><b><table><tr><td><ol><li><i>"_s, 300) + u"نهان"_s;
        // Each unmatched end tag looks through what is open: that many stays bounded too.
        QTest::newRow("100 000 open, unmatched ends")
            << repeat(u"<b>"_s, 100000) + u"نهان"_s + repeat(u"</i>"_s, 100000);
    }
    void nestingIsBounded()
    {
        QFETCH(QString, html);
        const QStringList pieces = html_text::sanitizePieces(html);
        for (const QString &safe : pieces) {
            QTextDocument document;
            document.setHtml(safe);
            // Frames are the document and its tables.
            const std::function<int(QTextFrame *)> frameDepth = [&](QTextFrame *frame) {
                // A frame without children counts 1, so the document with three tables inside one
                // another gives 1 + 3 = 4, the limit checked below. The function refers to itself,
                // which is why it is held in a std::function.
                int deepest = 0;
                for (QTextFrame *child : frame->childFrames())
                    deepest = std::max(deepest, frameDepth(child));
                return deepest + 1;
            };
            QVERIFY2(frameDepth(document.rootFrame()) <= 4, "tables nest deeper than three levels");
            // The sanitised markup itself is balanced and bounded.
            QVERIFY(balancedAndBounded(safe));
        }
        // Nothing is left out: the text inside is still there.
        const QString safe = pieces.join(QString());
        // The marker may be in any of the pieces, so they are joined first.
        QVERIFY(QTextDocumentFragment::fromHtml(safe).toPlainText().contains(u"نهان"_s));
        // A second pass changes nothing.
        QCOMPARE(html_text::sanitize(safe), safe);
    }

    // End tags HTML lets one leave out close what they should, so lists and tables of normal
    // size keep their shape and do not count as nesting.
    void impliedEndTags_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // A new item closes the one before it, and the end of the list closes the last.
        QTest::newRow("list items") << u"<ul><li>a<li>b</ul>"_s << u"<ul><li>a</li><li>b</li></ul>"_s;
        // A new cell closes the open cell, a new row closes both cell and row, and the end of the
        // table closes whatever is left.
        QTest::newRow("cells and rows")
            << u"<table><tr><td>a<td>b<tr><td>c</table>"_s
            << u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"_s;
        QTest::newRow("paragraphs") << u"<p>a<p>b"_s << u"<p>a</p><p>b</p>"_s;
        // The inner item must not close the outer one: the search for an open item stops at the
        // nearest list.
        QTest::newRow("a nested list stays nested") << u"<ul><li>a<ul><li>b</ul><li>c</ul>"_s
                                                    << u"<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>"_s;
        QTest::newRow("a stray end tag") << u"a</b></table>b"_s << u"ab"_s;
        // The end of b first closes the i opened inside it. The later end of i then finds nothing
        // open and is dropped, so the last b is plain text.
        QTest::newRow("crossed tags") << u"<b><i>a</b>b</i>"_s << u"<b><i>a</i></b>b"_s;
        // In the table that is one too deep each row turns into a line break and each cell into a
        // space, which gives "<br> a b" and then "<br> c".
        QTest::newRow("a fourth table is flattened")
            << u"<table><tr><td><table><tr><td><table><tr><td><table><tr><td>a</td><td>b</td></tr>"
               u"<tr><td>c</td></tr></table></td></tr></table></td></tr></table></td></tr></table>"_s
            << u"<table><tr><td><table><tr><td><table><tr><td><br> a b<br> c"
               u"</td></tr></table></td></tr></table></td></tr></table>"_s;
    }
    void impliedEndTags()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(html_text::sanitize(html), expected);
    }

    // A long text comes whole, in pieces that each lay out within the budget and are well-formed,
    // ending between top-level blocks.
    void longTextComesWholeInPieces()
    {
        QString html;
        int articles = 0;
        // Counted in UTF-16 units of markup, far more than one piece may hold.
        while (html.size() < 500000) {
            ++articles;
            html +=
                u"<h3>ماده %1</h3><p>متن ماده %1 با <strong>واژه های مهم</strong> و "
                u"<a href=\"tavirel://support\">پیوند</a>، سطری پس از سطر دیگر تا بند پایانی.</p>\n"_s.arg(
                    articles);
        }
        html += u"<p>پایان متن قانون</p>"_s;
        const QStringList pieces = html_text::sanitizePieces(html);
        // Guards the checks in the loop, which would say little about splitting if the text came
        // back as one piece.
        QVERIFY(pieces.size() > 5);
        QString whole;
        for (const QString &piece : pieces) {
            QVERIFY(balancedAndBounded(piece));
            QVERIFY2(layoutCost(piece) <= html_text::kPieceBudget,
                     qPrintable(QString::number(layoutCost(piece))));
            // Between top-level blocks: every piece starts with a heading and ends with a paragraph.
            QVERIFY2(piece.trimmed().startsWith(u"<h3"_s), qPrintable(piece.left(40)));
            // Trimmed because the line break between two articles may end up at the edge of a
            // piece.
            QVERIFY2(piece.trimmed().endsWith(u"</p>"_s), qPrintable(piece.right(40)));
            whole += QTextDocumentFragment::fromHtml(piece).toPlainText() + u'\n';
        }
        QVERIFY(QTextDocumentFragment::fromHtml(pieces.last()).toPlainText().endsWith(u"پایان متن قانون"_s));
        // Every article, in order, once.
        qsizetype at = 0;
        // Each search starts where the last article was found, so one that is missing or out of
        // order gives -1 and fails. The word after the number keeps article 1 from matching
        // article 11.
        for (int i = 1; i <= articles; ++i) {
            const qsizetype found = whole.indexOf(u"متن ماده %1 با"_s.arg(i), at);
            QVERIFY2(found >= at, qPrintable(QString::number(i)));
            at = found;
        }
        // The loop shows that each article is there; the total shows that none came twice.
        QCOMPARE(whole.count(u"متن ماده"_s), articles);
        QCOMPARE(html_text::links(html).size(), articles);
        QCOMPARE(html_text::sanitize(html), pieces.join(QString()));
        // Between the pieces, the space the paragraph and the heading had between them.
        QList<int> gaps(pieces.size(), 14);
        // The first piece has nothing above it.
        gaps.first() = 0;
        QCOMPARE(html_text::pieceGaps(html), gaps);
    }

    // A block too long for one piece ends at a space, never inside a tag, a character reference
    // or a surrogate pair, and goes on in the next piece inside the same elements.
    void longBlockIsSplitWhereItMay_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("spaces");
        QTest::newRow("words") << u"واژه "_s << true;
        // The tags between the words add 28 to the cost of each, so the budget is used up by
        // elements more than by letters.
        QTest::newRow("words in bold") << u"<b>واژه</b> "_s << true;
        // There is no space to break at, so the cut may fall between two references but not inside
        // one.
        QTest::newRow("entities") << u"&amp;&#1740;"_s << false;
        // One code point made of two UTF-16 units; a cut between them would leave half a character
        // on each side.
        QTest::newRow("emoji") << QString::fromUcs4(U"\U0001F600") << false;
    }
    void longBlockIsSplitWhereItMay()
    {
        QFETCH(QString, unit);
        QFETCH(bool, spaces);
        // The visible text of one unit, used both to work out the count and to recognise the units
        // again in the pieces.
        const QString expected = QTextDocumentFragment::fromHtml(html_text::sanitize(unit)).toPlainText();
        // Enough units for about three budgets of characters, before the cost of elements. The
        // entity unit shows 2 characters, so it is repeated 1.5 times the budget.
        const int count = int(3 * html_text::kPieceBudget / expected.toUcs4().size());
        const QString html = u"<blockquote><p dir=\"rtl\">"_s + unit.repeated(count) + u"</p></blockquote>"_s;
        const QStringList pieces = html_text::sanitizePieces(html);
        QVERIFY(pieces.size() >= 2);
        qsizetype units = 0;
        for (const QString &piece : pieces) {
            // Each piece opens the same elements again with their attributes, so the quote and the
            // text direction carry on.
            QVERIFY2(piece.startsWith(u"<blockquote><p dir=\"rtl\">"_s), qPrintable(piece.left(40)));
            QVERIFY(piece.endsWith(u"</p></blockquote>"_s));
            QVERIFY(balancedAndBounded(piece));
            QVERIFY(layoutCost(piece) <= html_text::kPieceBudget);
            // A reference cut in two would leave an & that belongs to neither of the whole forms.
            QCOMPARE(piece.count(u'&'), piece.count(u"&amp;"_s) + piece.count(u"&#1740;"_s));
            const QString text = QTextDocumentFragment::fromHtml(piece).toPlainText();
            // False when the text holds half of a surrogate pair.
            QVERIFY(text.isValidUtf16());
            if (spaces) {
                // Each word must equal the whole unit, which a cut in the middle of a word would
                // break.
                for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
                    QCOMPARE(word, expected.trimmed());
            }
            units += text.count(expected.trimmed());
        }
        // Nothing was lost or doubled where the pieces meet.
        QCOMPARE(units, count);
    }

    // A numbered list split over pieces goes on from the number it was at.
    void numberedListGoesOnInTheNextPiece()
    {
        const QString html =
            u"<ol start=\"3\">"_s + u"<li>بند بلند %1 %1 %1 %1</li>"_s.repeated(4000) + u"</ol>"_s;
        const QStringList pieces = html_text::sanitizePieces(html);
        QVERIFY(pieces.size() >= 2);
        int items = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            // The first piece keeps the given start. If it held 1000 items, the second would have
            // to open with 3 + 1000 = 1003.
            if (i > 0)
                QVERIFY2(pieces[i].startsWith(u"<ol start=\"%1\">"_s.arg(3 + items)),
                         qPrintable(pieces[i].left(40)));
            QVERIFY(pieces[i].endsWith(u"</li></ol>"_s));
            items += int(pieces[i].count(u"<li"_s));
        }
        // An item continued in the next piece would be counted twice and push the sum past 4000.
        QCOMPARE(items, 4000);
    }

    // A piece holds a bounded number of elements: five thousand list items are thousands of blocks
    // to lay out. They all stay list items, over several pieces.
    void manyElementsAreBounded()
    {
        // The items are left unclosed, so this also depends on each new item closing the one
        // before.
        const QString html = u"<ul>"_s + u"<li>بند"_s.repeated(5000) + u"</ul>"_s;
        const QStringList pieces = html_text::sanitizePieces(html);
        // An item has 3 letters but costs about 31 with its element. Counting letters alone would
        // allow roughly ten times as many items in a piece.
        for (const QString &piece : pieces)
            QVERIFY(piece.count(u"<li>"_s) < 1000);
        const QString safe = pieces.join(QString());
        QCOMPARE(safe.count(u"<li>"_s), 5000);
        QCOMPARE(QTextDocumentFragment::fromHtml(safe).toPlainText().count(u"بند"_s), 5000);
    }

    void textElementsGetTheAppFontAndHeadingsTheirSize()
    {
        html_text::Style style;
        style.fontFamily = u"Vazirmatn"_s;
        // The heading sizes follow from this one: h1 is expected at twice the size, 28 pixels.
        style.pixelSize = 14;
        // Written to the markup as a percentage, 150%, on the heading and the paragraph but not on
        // the span or the link inside.
        style.lineHeightRatio = 1.5;
        style.linkColor = QColor(0x11, 0x57, 0xfa);
        // The span's own font stays in its style, but the app's font is added after it, and the
        // later declaration wins.
        const QString html = html_text::sanitize(
            u"<h1>a</h1><p><span style=\"font-family:Arial\">b</span><a href=\"x\">c</a></p>"_s, style);
        QCOMPARE(
            html,
            u"<h1 style=\"font-family:'Vazirmatn';font-size:28px;line-height:150%;\">a</h1>"
            u"<p style=\"font-family:'Vazirmatn';line-height:150%;\">"
            u"<span style=\"font-family:Arial;font-family:'Vazirmatn';\">b</span>"
            u"<a href=\"x\" style=\"text-decoration:none;color:#1157fa;font-family:'Vazirmatn';\">c</a></p>"_s);
    }

    // The keyboard moves through the links the policy follows, in reading order; the focused one
    // is drawn apart.
    void keyboardLinks()
    {
        // Of the four anchors, the script link and the one without an address are not followed, so
        // they are left out of the list and out of the numbering. The &amp; in the last address is
        // decoded in the list.
        const QString html = u"<p><a href=\"javascript:x()\">a</a> <a href=\"tavirel://support\">b</a>"
                             u"<a>c</a><a href=\"https://example.com/?a=1&amp;b=2\">d</a></p>"_s;
        QCOMPARE(html_text::links(html),
                 (QStringList{u"tavirel://support"_s, u"https://example.com/?a=1&b=2"_s}));
        html_text::Style style;
        // Counted from zero among the followed links, so this is the https one, the fourth anchor
        // in the text.
        style.focusedLink = 1;
        style.focusColor = QColor(0xdc, 0xe5, 0xff);
        const QString focused = html_text::sanitize(html, style);
        // A single highlight shows that the other anchors were not drawn as focused.
        QCOMPARE(focused.count(u"background-color"_s), 1);
        QVERIFY(focused.contains(
            u"b=2\" style=\"text-decoration:none;text-decoration:underline;background-color:#dce5ff;\">d"_s));
    }

    // The rich-text view never reads a local file a text names. The same markup in a bare
    // rich-text Text does load it, so the check would notice a view that let it through.
    void hostileImageIsNotLoaded()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString imagePath = dir.filePath(u"big.png"_s);
        // Much taller than a line of text, so the content height alone tells whether the image was
        // loaded.
        QImage image(300, 400, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(imagePath));
        const QString source = QUrl::fromLocalFile(imagePath).toString();
        const QString html = u"<p>متن</p><img src=\""_s + source + u"\">"_s;

        std::unique_ptr<QQuickItem> bare(
            create("import QtQuick\nText { width: 500; textFormat: Text.RichText; wrapMode: Text.Wrap }"));
        QVERIFY(bare);
        bare->setProperty("text", html);
        // Loading may take a moment, so the height is polled until it reaches that of the image.
        QTRY_VERIFY2(bare->property("contentHeight").toReal() >= 400,
                     "the control case should load the file");

        std::unique_ptr<QQuickItem> view(
            create("import QtQuick\nimport Tavirel\nHtmlTextView { width: 500 }"));
        QVERIFY(view);
        view->setProperty("text", html);
        // Nothing signals that an image was not loaded, so the view gets some time in which a load
        // would show.
        QTest::qWait(200);
        // The paragraph must still be there; an empty view would pass the next check for the wrong
        // reason.
        QVERIFY(view->property("contentHeight").toReal() > 0);
        QVERIFY2(view->property("contentHeight").toReal() < 100, "the view loaded a local file");

        // The /etc/hostname of the seed and a qrc resource are dropped as well.
        view->setProperty("text",
                          u"<img src=\"file:///etc/hostname\"><img src=\"qrc:/assets/images/logo.svg\">"_s);
        QTest::qWait(100);
        QVERIFY(view->property("contentHeight").toReal() < 100);
    }

    void userSettingsApplyOnlyWhenAsked()
    {
        std::unique_ptr<QQuickItem> plain(
            create("import QtQuick\nimport Tavirel\nHtmlTextView { width: 500 }"));
        std::unique_ptr<QQuickItem> styled(
            create("import QtQuick\nimport Tavirel\nHtmlTextView { width: 500; applySettings: true }"));
        QVERIFY(plain && styled);
        const QString html = u"<p>سطر اول</p><p>سطر دوم</p>"_s;
        plain->setProperty("text", html);
        styled->setProperty("text", html);
        // The inner text item is found by its object name, which the view has to keep for this
        // test and the next.
        auto label = [](QQuickItem *view) { return view->findChild<QQuickItem *>(u"htmlText"_s); };
        // Page bodies keep the given style (14); the preview takes the user's size (15 by default)
        // and line height (1.708), so it stands taller.
        QCOMPARE(label(plain.get())->property("font").value<QFont>().pixelSize(), 14);
        QCOMPARE(label(styled.get())->property("font").value<QFont>().pixelSize(), 15);
        // The larger font alone would give about 15 / 14 = 1.07, so a factor of 1.3 needs the line
        // height to have been applied too.
        QTRY_VERIFY(styled->property("contentHeight").toReal() >
                    plain->property("contentHeight").toReal() * 1.3);
    }

    // The view shows a long text as its pieces, one under the other, whole; a short one as one
    // piece, as ever.
    void viewShowsEveryPieceInOrder()
    {
        std::unique_ptr<QQuickItem> view(
            create("import QtQuick\nimport Tavirel\nHtmlTextView { width: 600 }"));
        QVERIFY(view);
        // Collects the text items directly under the view and sorts them by position, because the
        // order of child items need not be the order on screen.
        const auto pieces = [&] {
            QList<QQuickItem *> found;
            for (QQuickItem *item : view->childItems())
                if (item->objectName() == "htmlText"_L1)
                    found.append(item);
            std::sort(found.begin(), found.end(),
                      [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
            return found;
        };
        view->setProperty("text", u"<p>کوتاه</p>"_s);
        QCOMPARE(pieces().size(), 1);
        // A single piece has no gap around it, so the view is exactly as tall as its text.
        QCOMPARE(view->property("implicitHeight").toReal(), pieces().first()->height());

        QString html;
        for (int i = 1; i <= 1500; ++i)
            html +=
                u"<p>بند %1 از متنی بلند که سطری پس از سطر دیگر ادامه دارد و باز هم ادامه دارد.</p>"_s.arg(i);
        html += u"<p>پایان متن</p>"_s;
        // The view has to arrive at the same number of pieces as a direct call.
        const qsizetype expected = html_text::sanitizePieces(html).size();
        QVERIFY(expected > 1);
        view->setProperty("text", html);
        // The new items may appear after the property is set, so the count is waited for before
        // the positions are read.
        QTRY_COMPARE(pieces().size(), expected);
        const QList<QQuickItem *> shown = pieces();
        const QList<int> gaps = html_text::pieceGaps(html);
        QCOMPARE(gaps.first(), 0);
        QCOMPARE(gaps.last(), 12); // the margin between two paragraphs
        // Runs down the view: with heights 100 and 50 and gaps 0 and 12, the pieces start at 0 and
        // 112 and the view is 162 tall.
        qreal bottom = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QQuickItem *piece = shown[i];
            bottom += gaps[i];
            QCOMPARE(piece->y(), bottom);
            QCOMPARE(piece->width(), 600);
            bottom += piece->height();
        }
        // No space is left after the last piece.
        QCOMPARE(view->property("implicitHeight").toReal(), bottom);
        QVERIFY(shown.last()->property("text").toString().contains(u"پایان متن"_s));
        QVERIFY(shown.first()->property("text").toString().startsWith(u"<p"_s));
        // A short text again: one piece.
        view->setProperty("text", u"<p>کوتاه</p>"_s);
        // The extra items have to go away again, or they would stay under the short text.
        QTRY_COMPARE(pieces().size(), 1);
        QCOMPARE(view->property("implicitHeight").toReal(), pieces().first()->height());
    }

    void getPageReadsTheDataObject()
    {
        // The path is relative to the service's base URL, and the page sits inside the "data"
        // object of the reply.
        m_server->on("GET", u"pages/terms"_s,
                     QJsonObject{{"data"_L1, QJsonObject{{"slug"_L1, u"terms"_s},
                                                         {"title"_L1, u"قوانین"_s},
                                                         {"description"_L1, u"<p>x</p>"_s}}}});
        const PageInfo page = await(page_repository::getPage(u"terms"_s));
        QCOMPARE(page, (PageInfo{u"terms"_s, u"قوانین"_s, u"<p>x</p>"_s}));
    }

    void getPageSendsTheSlugAsOneSegment()
    {
        m_server->on("GET", u"pages/a b"_s,
                     QJsonObject{{"data"_L1, QJsonObject{{"slug"_L1, u"a b"_s}, {"title"_L1, u"t"_s}}}});
        const PageInfo page = await(page_repository::getPage(u"a b"_s));
        // The reply has no description, and the page keeps that apart from one that is present.
        QVERIFY(!page.description);
        // The space is encoded inside the segment, while the server matches the decoded path.
        QCOMPARE(m_server->last().rawPath, u"/api/pages/a%20b"_s);
        // Each of these would change which address is asked for: one level up, one segment more,
        // or no page name.
        for (const QString &bad : {u".."_s, u"a/b"_s, QString()})
            awaitFailure<InvalidPathException>(page_repository::getPage(bad));
        // Still the one request from above, so the bad names were refused before anything was
        // sent.
        QCOMPARE(m_server->requests().size(), 1);
    }

    void controllerLoadsAgainForANewSlugAndDropsTheStaleAnswer()
    {
        auto answer = [](const QString &slug) {
            return QJsonObject{
                {"data"_L1, QJsonObject{{"slug"_L1, slug}, {"title"_L1, QString(slug + u" title"_s)}}}};
        };
        FakeReply slow = FakeReply::json(answer(u"first"_s));
        // Long enough for the second answer to overtake the first.
        slow.delayMs = 400;
        m_server->on("GET", u"pages/first"_s, slow);
        m_server->on("GET", u"pages/second"_s, answer(u"second"_s));
        PageController controller;
        controller.setSlug(u"first"_s);
        // Checked without waiting, so setting the slug has to start the load at once.
        QVERIFY(controller.loading());
        // Set while the first request is still under way, which makes its answer stale.
        controller.setSlug(u"second"_s);
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(controller.title(), u"second title"_s);
        QTest::qWait(600); // the first answer arrives late and must not replace the second
        QCOMPARE(controller.title(), u"second title"_s);
        // The late answer must not leave the controller in the loading state either.
        QVERIFY(!controller.loading());
    }

    void controllerShowsTheFailureAndRetries()
    {
        // The first request gets a 500; the reply added with then() is for the request after it.
        m_server->on("GET", u"pages/terms"_s, QJsonObject{{"message"_L1, u"no"_s}}, 500);
        m_server->then("GET", u"pages/terms"_s,
                       FakeReply::json(QJsonObject{
                           {"data"_L1, QJsonObject{{"slug"_L1, u"terms"_s}, {"title"_L1, u"قوانین"_s}}}}));
        PageController controller;
        controller.setSlug(u"terms"_s);
        // A failure has to end the loading state too, or the screen would wait for ever.
        QTRY_VERIFY(!controller.loading());
        QVERIFY(!controller.loaded());
        QVERIFY(!controller.errorText().isEmpty());
        // Asks again for the same slug, which does not have to be set a second time.
        controller.fetch();
        QTRY_VERIFY(controller.loaded());
        // A successful load clears the message of the failed one.
        QVERIFY(controller.errorText().isEmpty());
        QCOMPARE(controller.title(), u"قوانین"_s);
        QCOMPARE(controller.body(), QString()); // no description: an empty body
    }
};

// Supplies main() with an application object, which the QML items need. The moc output is included
// below because classes with Q_OBJECT are declared in this source file rather than in a header.
QTEST_MAIN(TestHtmlText)
#include "tst_html_text.moc"
