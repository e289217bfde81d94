#include "app/app_link.h"
#include "routing/router.h"

#include <QTest>

using namespace Qt::StringLiterals;
using app_link::LinkRequest;
using Kind = LinkRequest::Kind;

// Makes the enum known to QVariant, which carries the table's kind column from parse_data() to
// parse().
Q_DECLARE_METATYPE(LinkRequest::Kind)

class TestAppLink : public QObject
{
    Q_OBJECT

private slots:
    // A location is expected only for Navigate; rows that raise the window or are refused expect
    // an empty string.
    void parse_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("location");

        const QString persian = u"حقوق-مدنی"_s;
        // The slug is expected percent-encoded whether the link carried it typed or already
        // encoded, so both rows below share this value and an encoded slug must not be encoded
        // twice.
        const QString persianEncoded = QString::fromLatin1(QUrl::toPercentEncoding(persian));

        // Locations of the route table, in the forms a desktop or a web page hands over.
        QTest::newRow("home tab") << u"tavirel://dashboard"_s << Kind::Navigate << u"/dashboard"_s;
        // With two slashes the first segment stands where a URL has its host; with three the host
        // is empty. Both spellings have to give the same location.
        QTest::newRow("three slashes") << u"tavirel:///leaderboard"_s << Kind::Navigate << u"/leaderboard"_s;
        QTest::newRow("scheme in capitals")
            << u"TAVIREL://leaderboard"_s << Kind::Navigate << u"/leaderboard"_s;
        QTest::newRow("trailing slash") << u"tavirel://shop/"_s << Kind::Navigate << u"/shop"_s;
        QTest::newRow("two segments") << u"tavirel://shop/cart"_s << Kind::Navigate << u"/shop/cart"_s;
        QTest::newRow("slug") << u"tavirel://product/civil-law"_s << Kind::Navigate
                              << u"/product/civil-law"_s;
        QTest::newRow("persian slug as typed")
            << u"tavirel://product/"_s + persian << Kind::Navigate << u"/product/"_s + persianEncoded;
        QTest::newRow("persian slug encoded")
            << u"tavirel://product/"_s + persianEncoded << Kind::Navigate << u"/product/"_s + persianEncoded;
        // The location stays "/cart": parsing does not follow a redirect of the route table.
        QTest::newRow("redirect row") << u"tavirel://cart"_s << Kind::Navigate << u"/cart"_s;

        // Query arguments: only those the route hands to its screen, in the route's order.
        QTest::newRow("route's arguments") << u"tavirel://content/x?category=2&content=5"_s << Kind::Navigate
                                           << u"/content/x?content=5&category=2"_s;
        QTest::newRow("foreign arguments dropped")
            << u"tavirel://content/x?content=5&token=abc&redirect=http://a"_s << Kind::Navigate
            << u"/content/x?content=5"_s;
        QTest::newRow("route without arguments")
            << u"tavirel://dashboard?tab=2"_s << Kind::Navigate << u"/dashboard"_s;
        // The value decodes to "a b&c". Written back with a bare "&", it would end after "a b" and
        // the rest would read as another argument.
        QTest::newRow("argument value re-encoded")
            << u"tavirel://test/x?topic=a%20b%26c"_s << Kind::Navigate << u"/test/x?topic=a%20b%26c"_s;
        // "%0A" holds no control character until it is decoded, so the value has to be checked in
        // its decoded form.
        QTest::newRow("control character in a value")
            << u"tavirel://test/x?topic=a%0Ab"_s << Kind::Refused << QString();

        // Not in the table: the router shows its error screen for the bare path.
        QTest::newRow("unknown") << u"tavirel://nowhere"_s << Kind::Navigate << u"/nowhere"_s;
        QTest::newRow("unknown keeps no query")
            << u"tavirel://nowhere?x=1"_s << Kind::Navigate << u"/nowhere"_s;

        // Only the window.
        QTest::newRow("nothing") << QString() << Kind::Raise << QString();
        // A link that names no location is valid, unlike the malformed ones below: it gives no
        // error and leaves the location empty.
        QTest::newRow("scheme alone") << u"tavirel://"_s << Kind::Raise << QString();
        QTest::newRow("scheme and slash") << u"tavirel:///"_s << Kind::Raise << QString();

        // Refused.
        QTest::newRow("parent folder") << u"tavirel://../etc"_s << Kind::Refused << QString();
        QTest::newRow("parent as slug") << u"tavirel://page/.."_s << Kind::Refused << QString();
        // "%2E%2E" decodes to "..", so comparing only the raw segment would let it through.
        QTest::newRow("encoded parent") << u"tavirel://page/%2E%2E"_s << Kind::Refused << QString();
        QTest::newRow("dot") << u"tavirel://page/."_s << Kind::Refused << QString();
        // Decoding "%2F" would turn the one slug segment into two and so change which route
        // matches.
        QTest::newRow("encoded slash in a slug")
            << u"tavirel://product/a%2Fb"_s << Kind::Refused << QString();
        QTest::newRow("backslash") << u"tavirel://product/a\\b"_s << Kind::Refused << QString();
        QTest::newRow("empty segment") << u"tavirel://shop//cart"_s << Kind::Refused << QString();
        QTest::newRow("space") << u"tavirel://dash board"_s << Kind::Refused << QString();
        QTest::newRow("encoded line break") << u"tavirel://product/a%0Ab"_s << Kind::Refused << QString();
        QTest::newRow("line break") << u"tavirel://dashboard\nx"_s << Kind::Refused << QString();
        QTest::newRow("fragment") << u"tavirel://dashboard#top"_s << Kind::Refused << QString();
        // With a query but no location the link is more than a bare scheme, so it is refused
        // instead of just raising the window.
        QTest::newRow("query without a location")
            << u"tavirel://?from=/dashboard"_s << Kind::Refused << QString();
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << Kind::Refused << QString();
        // Behind the tavirel scheme this is an ordinary unknown path. The colon and parentheses
        // come out percent-encoded, so the location cannot be read as a link with a scheme of its
        // own.
        QTest::newRow("javascript in the path")
            << u"tavirel://javascript:alert(1)"_s << Kind::Navigate << u"/javascript%3Aalert%281%29"_s;
        QTest::newRow("web") << u"https://example.com/dashboard"_s << Kind::Refused << QString();
        QTest::newRow("file") << u"file:///etc/passwd"_s << Kind::Refused << QString();
        QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << Kind::Refused << QString();
        QTest::newRow("bare path") << u"/dashboard"_s << Kind::Refused << QString();
        // The scheme must be followed by "://"; a single colon, or a longer name that merely
        // starts with "tavirel", does not match.
        QTest::newRow("scheme without slashes") << u"tavirel:dashboard"_s << Kind::Refused << QString();
        QTest::newRow("look-alike scheme") << u"tavirelx://dashboard"_s << Kind::Refused << QString();
        QTest::newRow("option-like") << u"--api-base-url=http://evil/"_s << Kind::Refused << QString();

        // The length limit counts UTF-8 bytes.
        const QString prefix = u"tavirel://product/"_s;
        // The prefix is 18 ASCII characters and each "a" is one byte, so this link has exactly
        // kMaxLinkBytes bytes. The limit itself is accepted; the next row adds one byte and is
        // refused.
        QTest::newRow("at the limit")
            << prefix + QString(app_link::kMaxLinkBytes - prefix.size(), u'a') << Kind::Navigate
            << u"/product/"_s + QString(app_link::kMaxLinkBytes - prefix.size(), u'a');
        QTest::newRow("one byte over") << prefix + QString(app_link::kMaxLinkBytes - prefix.size() + 1, u'a')
                                       << Kind::Refused << QString();
        // This letter takes two bytes in UTF-8, so half the limit in letters already fills it,
        // give or take a byte, and the prefix carries the link over. Counted in characters it
        // would still fit.
        QTest::newRow("over in bytes, not in characters")
            << prefix + QString(app_link::kMaxLinkBytes / 2, u'ب') << Kind::Refused << QString();
        QTest::newRow("huge") << prefix + QString(1 << 20, u'a') << Kind::Refused << QString();
    }

    void parse()
    {
        QFETCH(QString, link);
        QFETCH(Kind, kind);
        QFETCH(QString, location);
        const LinkRequest request = app_link::parseLink(link);
        QCOMPARE(request.kind, kind);
        QCOMPARE(request.location, location);
        if (kind == Kind::Refused) {
            QVERIFY(!request.error.isEmpty());
            // The error screen shows a short, printable part of the link at most.
            QVERIFY(request.error.size() < 200);
            // The rows with a line break in the link test this: it must not reach the message as
            // it came.
            QVERIFY(!request.error.contains(u'\n'));
        } else {
            QVERIFY(request.error.isEmpty());
        }
        // Whatever is accepted reads back as itself: the router sees exactly this location.
        if (kind == Kind::Navigate)
            QCOMPARE(app_link::parseLink(u"tavirel:/"_s + location).location, location);
    }

    // A link given at start becomes the splash screen's destination, query and all.
    void startLeadsThroughTheSplash()
    {
        // The undeclared x is dropped, as in parse(). The rest becomes the value of the splash
        // route's "from" argument, so its own "?" and "=" have to survive being nested in another
        // query.
        app_link::openAtStart(u"tavirel://content/%D8%A8?content=5&x=1"_s);
        const ResolvedRoute splash = Router::resolve(Router::initialLocation());
        QCOMPARE(splash.screen, u"SplashScreen"_s);
        QCOMPARE(splash.arguments.value(u"from"_s).toString(), u"/content/%D8%A8?content=5"_s);

        // The first half left its own destination behind. From this known value, neither a refused
        // link nor one that only raises the window may change where the application starts.
        Router::setInitialLocation(u"/splash"_s);
        app_link::openAtStart(u"tavirel://../etc"_s);
        app_link::openAtStart(u"tavirel://"_s);
        QCOMPARE(Router::initialLocation(), u"/splash"_s);
    }
};

// Parsing and route resolution need no window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestAppLink)
#include "tst_app_link.moc"
