/*
 * Checks the path of service HTML from the page endpoint to the screen: fetching, cleaning, link
 * handling and display. The application is initialised once and one QML engine is shared, while
 * each test gets its own fake server that the API client is pointed at. Pure functions are tested
 * with tables of input and expected output, and the rich-text view is built from small QML
 * snippets. Refusals are checked by what fails to happen: no URL opened, no route requested, no
 * image laid out, no request sent.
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

// Pulls in the statically linked QML module; without it the linker may drop the registration and
// "import Tavirel" would fail in create().
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;
using html_text::LinkAction;
using html_text::LinkDecision;

// Lets a LinkDecision travel in a QVariant, as the test tables need. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(LinkDecision)

// Receives what the desktop opener hands to the system.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "open", so it must stay a slot taking one QUrl; a
    // rename would not be caught by the compiler.
    void open(const QUrl &url) { opened.append(url); }
};

// The HTML of the service made safe for the rich-text view, the link policy, the page endpoint
// and the page screen's controller.
class TestHtmlText : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Made in init() and deleted in cleanup(), so the request count starts at zero in each test.
    FakeServer *m_server = nullptr;
    QQmlEngine *m_engine = nullptr;

    // A component made from QML text, with the application's module available.
    QQuickItem *create(const QByteArray &qml)
    {
        // Returns an item the caller owns, or null when the QML has errors or its root is not a
        // QQuickItem. Callers hold it in a unique_ptr and check it before use.
        QQmlComponent component(m_engine);
        // Inline data has no location of its own, so this URL is the base for relative names in
        // it.
        component.setData(qml, QUrl(u"qrc:/test/View.qml"_s));
        QObject *object = component.create();
        if (!object)
            qWarning() << component.errors();
        return qobject_cast<QQuickItem *>(object);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Must come before initApp(), so that anything it stores under the XDG data path goes to
        // the temporary directory.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(initApp());
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(u"qrc:/"_s); // where the module's qmldir sits in the resources
    }
    void init()
    {
        m_server = new FakeServer(this);
        // The client is a singleton that outlives each server, so it has to be given the new
        // address before every test.
        ApiClient::instance().setBaseUrl(m_server->baseUrl());
    }
    void cleanup() { delete m_server; }

    void linkPolicy_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<LinkDecision>("decision");
        // A default decision means "ignore" and has an empty target. linkPolicy() compares both
        // parts, so a refused link must not hand back its text either.
        const LinkDecision ignore{};
        auto go = [](const char *to) { return LinkDecision{LinkAction::Navigate, QString::fromLatin1(to)}; };
        auto out = [](const char *to) {
            return LinkDecision{LinkAction::OpenExternal, QString::fromLatin1(to)};
        };
        QTest::newRow("app, no slash") << u"tavirel://support"_s << go("/support");
        QTest::newRow("app, slash") << u"tavirel:///leaderboard"_s << go("/leaderboard");
        QTest::newRow("app, deeper") << u"tavirel://product/civil-pack"_s << go("/product/civil-pack");
        QTest::newRow("app, query kept") << u"tavirel://support-create?s=1"_s << go("/support-create?s=1");
        QTest::newRow("app, many slashes") << u"tavirel:////dashboard"_s << go("/dashboard");
        QTest::newRow("app, upper case") << u"TAVIREL://support"_s << go("/support");
        // With nothing after the scheme there is no route to name, so the link is ignored and does
        // not become "/".
        QTest::newRow("app, empty") << u"tavirel://"_s << ignore;
        QTest::newRow("https") << u"https://example.com/a?b=c"_s << out("https://example.com/a?b=c");
        QTest::newRow("http") << u"http://example.com"_s << out("http://example.com");
        QTest::newRow("spaces around") << u"  https://example.com/x "_s << out("https://example.com/x");
        // An http link needs a host. Here the third slash already starts the path, which leaves
        // the host empty.
        QTest::newRow("http without host") << u"http:///etc/passwd"_s << ignore;
        QTest::newRow("http, no slashes") << u"http:example.com"_s << ignore;
        QTest::newRow("file") << u"file:///etc/hostname"_s << ignore;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << ignore;
        QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << ignore;
        // A bare word is ignored even when it matches an app route; only the app's own scheme
        // leads to the router.
        QTest::newRow("relative") << u"support"_s << ignore;
        QTest::newRow("absolute path") << u"/etc/hostname"_s << ignore;
        QTest::newRow("qrc") << u"qrc:/assets/images/logo.svg"_s << ignore;
        QTest::newRow("mailto") << u"mailto:a@example.com"_s << ignore;
        // The scheme must match as a whole: "tavirelx" merely begins with the app's scheme.
        QTest::newRow("other app") << u"tavirelx://support"_s << ignore;
        QTest::newRow("empty") << QString() << ignore;
    }
    void linkPolicy()
    {
        QFETCH(QString, link);
        QFETCH(LinkDecision, decision);
        const LinkDecision got = html_text::decideLink(link);
        // Compared as integers, so that a failing row prints the two values.
        QCOMPARE(int(got.action), int(decision.action));
        QCOMPARE(got.target, decision.target);
    }

    // A tapped link reaches the router or the desktop's opener, and nothing else does.
    void activatedLinksGoWhereThePolicySays()
    {
        UrlSink sink;
        // Handlers apply to the whole process. The file scheme is caught too, so a file link that
        // slipped through would be recorded here and not opened on the machine running the test.
        QDesktopServices::setUrlHandler(u"http"_s, &sink, "open");
        QDesktopServices::setUrlHandler(u"https"_s, &sink, "open");
        QDesktopServices::setUrlHandler(u"file"_s, &sink, "open");
        QSignalSpy pushed(&Router::instance(), &Router::pushRequested);
        QSignalSpy replaced(&Router::instance(), &Router::goRequested);

        // The refused links go first, while the sink and the spies are still empty, so the checks
        // below speak for them alone.
        for (const QString &hostile :
             {u"file:///etc/hostname"_s, u"javascript:alert(1)"_s, u"/etc/hostname"_s})
            QVERIFY(!HtmlText::activateLink(hostile));
        QVERIFY(sink.opened.isEmpty());
        QCOMPARE(pushed.size(), 0);

        QVERIFY(HtmlText::activateLink(u"https://example.com/terms"_s));
        QCOMPARE(sink.opened, QList<QUrl>{QUrl(u"https://example.com/terms"_s)});
        QVERIFY(HtmlText::activateLink(u"tavirel://page/about"_s));
        // The guard may turn a push into a go, so the two spies are added up: exactly one request
        // in total, whichever kind it was.
        QCOMPARE(pushed.size() + replaced.size(), 1);
        const auto route = (pushed.isEmpty() ? replaced : pushed).first().first().value<ResolvedRoute>();
        // The router's guard decides where it ends; the request was for the page.
        QVERIFY2(route.location == "/page/about"_L1 || route.location.startsWith("/splash"_L1),
                 qPrintable(route.location));

        // The sink is a local object, so its handlers are removed before it goes out of scope.
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QDesktopServices::unsetUrlHandler(u"file"_s);
    }

    void sanitising_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text kept") << u"<p>سلام &amp; خوش آمدید</p>"_s << u"<p>سلام &amp; خوش آمدید</p>"_s;
        // The decoration is written into the tag even with the default style, which sets no colour
        // or font.
        QTest::newRow("link loses underline")
            << u"<a href=\"tavirel://support\">x</a>"_s
            << u"<a href=\"tavirel://support\" style=\"text-decoration:none;\">x</a>"_s;
        // Tags are rebuilt, not copied: the checked src is written after the other kept
        // attributes, so width comes first in the result.
        QTest::newRow("remote image kept") << u"<img src=\"https://cdn.example/a.png\" width=\"40\">"_s
                                           << u"<img width=\"40\" src=\"https://cdn.example/a.png\">"_s;
        QTest::newRow("file image dropped")
            << u"<p>a<img src=\"file:///etc/hostname\">b</p>"_s << u"<p>ab</p>"_s;
        QTest::newRow("qrc image dropped") << u"<img src=\"qrc:/assets/images/logo.svg\">"_s << QString();
        QTest::newRow("relative image dropped") << u"<img src=\"logo.png\">"_s << QString();
        QTest::newRow("absolute path image dropped") << u"<img src=\"/etc/hostname\">"_s << QString();
        QTest::newRow("data image dropped") << u"<img src=\"data:image/png;base64,AAAA\">"_s << QString();
        QTest::newRow("unquoted upper case") << u"<IMG SRC=file:///etc/hostname>"_s << QString();
        QTest::newRow("entity-spelt scheme") << u"<img src=\"file&#58;///etc/hostname\">"_s << QString();
        // The same decoding lets a permitted address through, and the result holds the plain
        // colon.
        QTest::newRow("entity-spelt https kept") << u"<img src=\"https&#58;//cdn.example/a.png\">"_s
                                                 << u"<img src=\"https://cdn.example/a.png\">"_s;
        QTest::newRow("no src") << u"<img alt=\"x\">"_s << QString();
        QTest::newRow("http without host") << u"<img src=\"http:///etc/hostname\">"_s << QString();
        // A > inside quotes does not end the tag. Stopping at it would drop only the start and
        // leave the rest, from b" src= onwards, as visible text.
        QTest::newRow("image in a quoted >")
            << u"<img alt=\"a>b\" src=\"file:///etc/hostname\">c"_s << u"c"_s;
        QTest::newRow("stylesheet link")
            << u"<link rel=\"stylesheet\" href=\"file:///etc/x.css\">t"_s << u"t"_s;
        // For style and script the content goes along with the tags; for body, further down, only
        // the tags go and the text stays.
        QTest::newRow("style element") << u"<style>@import url(file:///x.css);</style>t"_s << u"t"_s;
        QTest::newRow("script") << u"<script>alert(1)</script>t"_s << u"t"_s;
        QTest::newRow("comment") << u"a<!-- <img src=\"file:///x\"> -->b"_s << u"ab"_s;
        QTest::newRow("background attribute")
            << u"<table background=\"file:///x.png\"><tr><td background=\"/x.png\">t</td></tr></table>"_s
            << u"<table><tr><td>t</td></tr></table>"_s;
        QTest::newRow("body dropped, content kept")
            << u"<body background=\"file:///x.png\">t</body>"_s << u"t"_s;
        QTest::newRow("style with url dropped")
            << u"<p style=\"background-image:url(file:///x.png)\">t</p>"_s << u"<p>t</p>"_s;
        // In CSS \75 is the letter u, so the value spells url( without containing that word. A
        // search for "url" alone would miss it.
        QTest::newRow("style with escape dropped")
            << u"<p style=\"background:\\75rl(/x.png)\">t</p>"_s << u"<p>t</p>"_s;
        // A kept style is closed with a semicolon, so that further declarations can be appended to
        // it.
        QTest::newRow("harmless style kept")
            << u"<p style=\"color:#8a5a00\">t</p>"_s << u"<p style=\"color:#8a5a00;\">t</p>"_s;
        QTest::newRow("event handler dropped")
            << u"<p onclick=\"x()\" dir=\"rtl\">t</p>"_s << u"<p dir=\"rtl\">t</p>"_s;
        // A < followed by a space opens no tag, so both brackets are escaped as text.
        QTest::newRow("stray angle brackets") << u"a < b > c"_s << u"a &lt; b &gt; c"_s;
        // A tag that is still open at the end of the input is dropped from its < onwards.
        QTest::newRow("unfinished tag") << u"a<img src=\"file:///x"_s << u"a"_s;
        // Attributes are always written in double quotes, so a double quote inside a single-quoted
        // value has to become &quot;.
        QTest::newRow("quote in attribute")
            << u"<img alt='say \"hi\"' src='https://a.example/i.png'>"_s
            << u"<img alt=\"say &quot;hi&quot;\" src=\"https://a.example/i.png\">"_s;
    }
    void sanitising()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(html_text::sanitize(html), expected);
    }

    // The h1 gets twice the base size, 14 to 28 pixels, and the ratio 1.5 is written as 150%. The
    // app font is appended after the span's own Arial, and in CSS the later of two equal
    // declarations wins. The link is styled although the policy would ignore its target "x".
    void textElementsGetTheAppFontAndHeadingsTheirSize()
    {
        html_text::Style style;
        style.fontFamily = u"Vazirmatn"_s;
        style.pixelSize = 14;
        style.lineHeightRatio = 1.5;
        style.linkColor = QColor(0x11, 0x57, 0xfa);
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
        // Of four anchors only two count: the javascript one is refused and the third has no href.
        // The &amp; in the last is returned as a plain &, ready to be opened.
        const QString html = u"<p><a href=\"javascript:x()\">a</a> <a href=\"tavirel://support\">b</a>"
                             u"<a>c</a><a href=\"https://example.com/?a=1&amp;b=2\">d</a></p>"_s;
        QCOMPARE(html_text::links(html),
                 (QStringList{u"tavirel://support"_s, u"https://example.com/?a=1&b=2"_s}));
        html_text::Style style;
        // The index counts the entries of links(), not the anchors in the text, so 1 means the
        // fourth anchor here.
        style.focusedLink = 1;
        style.focusColor = QColor(0xdc, 0xe5, 0xff);
        const QString focused = html_text::sanitize(html, style);
        // Exactly one link may carry the highlight, or the focus could not be told from the other
        // links.
        QCOMPARE(focused.count(u"background-color"_s), 1);
        // The focused link keeps "none" and gets "underline" after it; the order matters, since
        // the later declaration takes effect.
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
        // The height of 400 is the measure: content that tall means the image was loaded, and
        // under 100 means only text was laid out.
        QImage image(300, 400, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(imagePath));
        const QString source = QUrl::fromLocalFile(imagePath).toString();
        const QString html = u"<p>متن</p><img src=\""_s + source + u"\">"_s;

        std::unique_ptr<QQuickItem> bare(
            create("import QtQuick\nText { width: 500; textFormat: Text.RichText; wrapMode: Text.Wrap }"));
        QVERIFY(bare);
        bare->setProperty("text", html);
        // Polled, since the picture need not be laid out at once.
        QTRY_VERIFY2(bare->property("contentHeight").toReal() >= 400,
                     "the control case should load the file");

        std::unique_ptr<QQuickItem> view(
            create("import QtQuick\nimport Tavirel\nHtmlTextView { width: 500 }"));
        QVERIFY(view);
        view->setProperty("text", html);
        // A fixed wait, because there is no event to wait for when nothing should load. The height
        // above zero then shows that the text itself was laid out.
        QTest::qWait(200);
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
        // Finds the inner text item by its objectName, so renaming it in the QML makes this return
        // null.
        auto label = [](QQuickItem *view) { return view->findChild<QQuickItem *>(u"htmlText"_s); };
        // Page bodies keep the given style (14); the preview takes the user's size (15 by default)
        // and line height (1.708), so it stands taller.
        QCOMPARE(label(plain.get())->property("font").value<QFont>().pixelSize(), 14);
        QCOMPARE(label(styled.get())->property("font").value<QFont>().pixelSize(), 15);
        // The styled lines take about 15 × 1.708 = 25.6 pixels each, so the two paragraphs must
        // stand at least 1.3 times as tall as the plain ones.
        QTRY_VERIFY(styled->property("contentHeight").toReal() >
                    plain->property("contentHeight").toReal() * 1.3);
    }

    void getPageReadsTheDataObject()
    {
        m_server->on("GET", u"pages/terms"_s,
                     QJsonObject{{"data"_L1, QJsonObject{{"slug"_L1, u"terms"_s},
                                                         {"title"_L1, u"قوانین"_s},
                                                         {"description"_L1, u"<p>x</p>"_s}}}});
        const PageInfo page = await(page_repository::getPage(u"terms"_s));
        QCOMPARE(page, (PageInfo{u"terms"_s, u"قوانین"_s, u"<p>x</p>"_s}));
    }

    void getPageSendsTheSlugAsOneSegment()
    {
        // The fake server is told the decoded path, while rawPath below shows what was sent: the
        // space has to arrive as %20.
        m_server->on("GET", u"pages/a b"_s,
                     QJsonObject{{"data"_L1, QJsonObject{{"slug"_L1, u"a b"_s}, {"title"_L1, u"t"_s}}}});
        const PageInfo page = await(page_repository::getPage(u"a b"_s));
        // A missing description stays unset in the page; the controller is what turns it into an
        // empty body.
        QVERIFY(!page.description);
        QCOMPARE(m_server->last().rawPath, u"/api/pages/a%20b"_s);
        // Each of these would address another path than one page: the parent, a deeper path or the
        // bare collection. They must fail before anything is sent, so the count below stays at
        // one.
        for (const QString &bad : {u".."_s, u"a/b"_s, QString()})
            awaitFailure<InvalidPathException>(page_repository::getPage(bad));
        QCOMPARE(m_server->requests().size(), 1);
    }

    void controllerLoadsAgainForANewSlugAndDropsTheStaleAnswer()
    {
        auto answer = [](const QString &slug) {
            return QJsonObject{
                {"data"_L1, QJsonObject{{"slug"_L1, slug}, {"title"_L1, QString(slug + u" title"_s)}}}};
        };
        FakeReply slow = FakeReply::json(answer(u"first"_s));
        // Long enough for the second slug to be set and answered while the first request is still
        // under way.
        slow.delayMs = 400;
        m_server->on("GET", u"pages/first"_s, slow);
        m_server->on("GET", u"pages/second"_s, answer(u"second"_s));
        PageController controller;
        controller.setSlug(u"first"_s);
        // Loading is already true when setSlug returns, before the event loop has run.
        QVERIFY(controller.loading());
        controller.setSlug(u"second"_s);
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(controller.title(), u"second title"_s);
        // 600 ms is more than the 400 ms delay, so the first answer is due before the title is
        // read again.
        QTest::qWait(600); // the first answer arrives late and must not replace the second
        QCOMPARE(controller.title(), u"second title"_s);
        QVERIFY(!controller.loading());
    }

    void controllerShowsTheFailureAndRetries()
    {
        // The replies are used in order: the first request gets the 500 and the retry gets the
        // page queued with then().
        m_server->on("GET", u"pages/terms"_s, QJsonObject{{"message"_L1, u"no"_s}}, 500);
        m_server->then("GET", u"pages/terms"_s,
                       FakeReply::json(QJsonObject{
                           {"data"_L1, QJsonObject{{"slug"_L1, u"terms"_s}, {"title"_L1, u"قوانین"_s}}}}));
        PageController controller;
        controller.setSlug(u"terms"_s);
        // Waits for the end of loading, since a failed fetch never sets loaded.
        QTRY_VERIFY(!controller.loading());
        QVERIFY(!controller.loaded());
        QVERIFY(!controller.errorText().isEmpty());
        // Retries with the slug already set; success must also clear the error text.
        controller.fetch();
        QTRY_VERIFY(controller.loaded());
        QVERIFY(controller.errorText().isEmpty());
        QCOMPARE(controller.title(), u"قوانین"_s);
        QCOMPARE(controller.body(), QString()); // no description: an empty body
    }
};

QTEST_MAIN(TestHtmlText)
#include "tst_html_text.moc"
