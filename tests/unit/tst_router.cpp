/*
 * Checks how Router turns a requested address into a screen: which screen, location and arguments
 * come out for a given token, open count and configuration, and whether the route table itself is
 * consistent. The hand-written rows pin single decisions, while the table-driven tests walk
 * Router::routeTable() by index, so a new row is covered as soon as it is added. Token, open count
 * and configuration are global state shared by all tests; init() resets them before each data row,
 * and a test then changes what it needs before it calls the router. No screen is ever created:
 * views are judged by their names, their URLs and the presence of their files.
 */
#include "modules/config/app_config.h"
#include "routing/router.h"
#include "services/database_service.h"
#include "test_util.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;
namespace db = database_service;

namespace {
// A location a pattern matches: a ":" segment takes "x", or the first word it is restricted to.
QString sampleSlug(const QString &pattern)
{
    // For a restriction such as "(dashboard|shop)" the text after the parenthesis is
    // "dashboard|shop)"; the cut at "|" leaves "dashboard". With a single word, "(a)", the first
    // cut changes nothing and the second one drops the closing parenthesis.
    const qsizetype open = pattern.indexOf(u'(');
    if (open < 0)
        return u"x"_s;
    // section() returns the whole text when the separator is absent, so neither cut needs a check
    // of its own.
    return pattern.mid(open + 1).section(u'|', 0, 0).section(u')', 0, 0);
}

// Builds a concrete address from a pattern by swapping its variable segments and keeping the fixed
// ones. "/product/:slug" becomes "/product/x".
QString sampleLocation(const QString &pattern)
{
    // A leading slash gives an empty first segment, which the join at the end turns back into the
    // slash.
    QStringList segments = pattern.split(u'/');
    for (QString &segment : segments) {
        // The whole pattern is handed over, not the segment, so the first restriction in the
        // pattern decides the word for each ":" segment.
        if (segment.startsWith(u':'))
            segment = sampleSlug(pattern);
    }
    return segments.join(u'/');
}

// Whether a qrc: URL names a file in the application's resources.
bool inResources(const QString &url)
{
    // The resource system is reached through ":/" paths, while views carry "qrc:/" URLs:
    // "qrc:/Tavirel/a.qml" has the path "/Tavirel/a.qml" and is looked up as ":/Tavirel/a.qml". A
    // URL of another scheme is refused before any lookup.
    const QUrl parsed(url);
    return parsed.scheme() == "qrc"_L1 && QFile::exists(u':' + parsed.path());
}

// One data row per route row (or per row with a view), tagged with its pattern.
void addRouteRows(bool withViewOnly = false)
{
    // Only the index travels in the data row; the test function fetches the row again from the
    // same table. The table must therefore keep its order between the two calls.
    QTest::addColumn<int>("index");
    const QList<RouteRow> &table = Router::routeTable();
    for (qsizetype i = 0; i < table.size(); ++i) {
        // The pattern goes through "%s" because addRow() takes a printf format, and a percent sign
        // in a pattern would otherwise be read as one.
        if (!withViewOnly || table[i].target.view)
            QTest::addRow("%s", qPrintable(table[i].pattern)) << int(i);
    }
}

// A configuration under which the router works normally: build 10 is above the obsolete number 5.
// obsoleteBuildIsADeadEnd() raises that number to 10, so the two values belong together.
AppConfig loadedConfig()
{
    AppConfig config;
    config.version = u"1.1.6"_s;
    config.buildNumber = 10;
    config.obsoleteNumber = 5;
    config.status = true;
    return config;
}
} // namespace

// Each data function is paired by name with the test that reads its columns. Tests must not rely
// on what an earlier one left behind, since init() wipes it.
class TestRouter : public QObject
{
    Q_OBJECT

private:
    // Holds the data written during the run and removes it on destruction. As a member it outlives
    // every test function.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Standard paths on Linux follow this variable, so it has to be set before the first
        // database call; otherwise the tests could work on the data of the user who runs them.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        await(db::checkDatabaseExists());
    }
    void init()
    {
        // Qt Test calls init() before each data row, not just once per function. The clearing is
        // waited for so that it cannot overtake the token or open count a test sets next, and the
        // configuration is put back because some rows replace it.
        await(db::clearApp());
        app_config::setApp(loadedConfig());
    }

    void resolve_data()
    {
        // The first four columns are the input: the stored token, how many starts were counted,
        // whether a configuration is loaded, and the address asked for. The last three are what
        // the router must answer.
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("openCount");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("arguments");

        // Expected arguments of the rows whose screen receives none. The comparison is exact, so
        // an unexpected extra argument fails too.
        const QVariantMap none;
        // Without a configuration everything goes to the splash screen, carrying the path only.
        QTest::newRow("before the configuration")
            << u"t"_s << 0 << false << u"/shop/cart?x=1"_s << u"/splash?from=/shop/cart"_s
            << u"SplashScreen"_s << QVariantMap{{u"from"_s, u"/shop/cart"_s}};
        // The splash screen asked for directly gets no "from", so it never names itself as the
        // place to go on to.
        QTest::newRow("splash itself before the configuration")
            << QString() << 0 << false << u"/splash"_s << u"/splash"_s << u"SplashScreen"_s << none;
        // First start, no token: the intro shows, its buttons lead to sign-in.
        QTest::newRow("first start, intro")
            << QString() << 0 << true << u"/intro"_s << u"/intro"_s << u"IntroScreen"_s << none;
        // Later start, no token: intro skipped, "/" is guarded.
        QTest::newRow("later start, no token")
            << QString() << 1 << true << u"/intro"_s << u"/login"_s << u"LoginScreen"_s << none;
        // Start with a token: through "/" to the dashboard.
        QTest::newRow("later start, token") << u"t"_s << 1 << true << u"/intro"_s << u"/dashboard"_s
                                            << u"HomeScreen"_s << QVariantMap{{u"slug"_s, u"dashboard"_s}};
        // Sign-in and recovery are open to a signed-out user but send a signed-in one on to the
        // dashboard. The open count is 0 here, so the token alone decides.
        QTest::newRow("sign-in with a token") << u"t"_s << 0 << true << u"/login"_s << u"/dashboard"_s
                                              << u"HomeScreen"_s << QVariantMap{{u"slug"_s, u"dashboard"_s}};
        QTest::newRow("recovery with a token") << u"t"_s << 0 << true << u"/recovery"_s << u"/dashboard"_s
                                               << u"HomeScreen"_s << QVariantMap{{u"slug"_s, u"dashboard"_s}};
        // The token is two spaces, so a check for an empty string alone would let this through as
        // signed in.
        QTest::newRow("blank token is no token")
            << u"  "_s << 0 << true << u"/shop"_s << u"/login"_s << u"LoginScreen"_s << none;
        // The location is plain "/login": unlike the splash redirect, the sign-in redirect does
        // not carry the address that was asked for.
        QTest::newRow("product needs sign-in")
            << QString() << 0 << true << u"/product/abc"_s << u"/login"_s << u"LoginScreen"_s << none;
        QTest::newRow("answer needs sign-in")
            << QString() << 0 << true << u"/test/details/5"_s << u"/login"_s << u"LoginScreen"_s << none;
        QTest::newRow("static page is open") << QString() << 0 << true << u"/page/terms"_s << u"/page/terms"_s
                                             << u"PageScreen"_s << QVariantMap{{u"slug"_s, u"terms"_s}};
        QTest::newRow("learning method is open")
            << QString() << 0 << true << u"/settings/algorithm"_s << u"/settings/algorithm"_s
            << u"AlgorithmCustomizeScreen"_s << none;
        // "/content/5" needs a signed-in user and shows another screen. This longer address must
        // not fall under that route or its guard.
        QTest::newRow("content show is its own route")
            << QString() << 0 << true << u"/content/show/x"_s << u"/content/show/x"_s
            << u"ContentDetailsScreen"_s << QVariantMap{{u"slug"_s, u"x"_s}};
        QTest::newRow("old cart address")
            << u"t"_s << 0 << true << u"/cart"_s << u"/shop/cart"_s << u"CartScreen"_s << none;
        QTest::newRow("help") << u"t"_s << 0 << true << u"/help"_s << u"/support-create"_s
                              << u"CreateTicketScreen"_s << none;
        QTest::newRow("summary") << u"t"_s << 0 << true << u"/summary"_s << u"/summaries"_s << u"HomeScreen"_s
                                 << QVariantMap{{u"slug"_s, u"summaries"_s}};
        QTest::newRow("old tickets address")
            << u"t"_s << 0 << true << u"/tickets"_s << u"/support"_s << u"SupportScreen"_s << none;
        // The slash is dropped before matching, and the reported location is the shortened one, so
        // both spellings lead to one location.
        QTest::newRow("trailing slash") << u"t"_s << 0 << true << u"/booklets/"_s << u"/booklets"_s
                                        << u"HomeScreen"_s << QVariantMap{{u"slug"_s, u"booklets"_s}};
        // "other" stays in the location but is missing from the arguments: a screen receives only
        // the query keys its route declares.
        QTest::newRow("test with its query")
            << u"t"_s << 0 << true << u"/test/42?favorites=1&topic=7&other=9"_s
            << u"/test/42?favorites=1&topic=7&other=9"_s << u"TestScreen"_s
            << QVariantMap{{u"slug"_s, u"42"_s}, {u"favorites"_s, u"1"_s}, {u"topic"_s, u"7"_s}};
        QTest::newRow("content with its query")
            << u"t"_s << 0 << true << u"/content/5?content=9&category=2"_s
            << u"/content/5?content=9&category=2"_s << u"ProductDetailsScreen"_s
            << QVariantMap{{u"slug"_s, u"5"_s}, {u"content"_s, u"9"_s}, {u"category"_s, u"2"_s}};
        // The location keeps the percent-encoding it came with, while the argument holds the
        // decoded letter: %D8%A7 is the UTF-8 form of "ا".
        QTest::newRow("new ticket with its query")
            << u"t"_s << 0 << true << u"/support-create?testId=3&productId=4&s=%D8%A7"_s
            << u"/support-create?testId=3&productId=4&s=%D8%A7"_s << u"CreateTicketScreen"_s
            << QVariantMap{{u"testId"_s, u"3"_s}, {u"productId"_s, u"4"_s}, {u"s"_s, u"ا"_s}};
        // Ids in a link are digits only; anything else is left out and the rest of the link stands.
        const struct
        {
            // One case of query filtering: the query as it stands in the link and the arguments
            // that survive. The token, the path and the screen are the same for all of them, so
            // the loop below supplies those.
            const char *name;
            QString query;
            QVariantMap arguments;
        } idRows[] = {
            {"ids: letters", u"testId=3x&productId=abc&s=a"_s, {{u"s"_s, u"a"_s}}},
            {"ids: signs and spaces", u"testId=-3&productId=%204"_s, {}},
            {"ids: a path", u"testId=1%2F..%2Fusers&productId=4"_s, {{u"productId"_s, u"4"_s}}},
            {"ids: Persian digits", u"testId=%DB%B3"_s, {}},
            {"ids: zero and leading zero", u"testId=0&productId=07"_s, {}},
            {"ids: empty", u"testId=&productId=12"_s, {{u"productId"_s, u"12"_s}}},
            {"ids: too long", u"testId=1234567890123456789"_s, {}},
            {"ids: longest", u"testId=123456789012345678"_s, {{u"testId"_s, u"123456789012345678"_s}}},
        };
        // The expected location repeats the full query, so a dropped id is missing only from the
        // arguments. The length limit lies between the last two rows: 18 digits pass and 19 do
        // not, although that 19-digit number would still fit a signed 64-bit integer.
        for (const auto &row : idRows) {
            QTest::newRow(row.name) << u"t"_s << 0 << true << u"/support-create?"_s + row.query
                                    << u"/support-create?"_s + row.query << u"CreateTicketScreen"_s
                                    << row.arguments;
        }
        QTest::newRow("encoded slug") << u"t"_s << 0 << true << u"/product/a%20b"_s << u"/product/a%20b"_s
                                      << u"ProductBuyScreen"_s << QVariantMap{{u"slug"_s, u"a b"_s}};
        // Slugs are decoded once; what they hold is for whoever uses them to refuse.
        QTest::newRow("encoded slash and dots in a slug")
            << u"t"_s << 0 << true << u"/product/a%2F..%2Fb"_s << u"/product/a%2F..%2Fb"_s
            << u"ProductBuyScreen"_s << QVariantMap{{u"slug"_s, u"a/../b"_s}};
        // Dots need no encoding in a URL, so the location shows them plain, whereas the encoded
        // slash in the row above stays "%2F". The slug is one segment either way.
        QTest::newRow("encoded dot-dot slug")
            << u"t"_s << 0 << true << u"/product/%2E%2E"_s << u"/product/.."_s << u"ProductBuyScreen"_s
            << QVariantMap{{u"slug"_s, u".."_s}};
        QTest::newRow("plain dot-dot slug") << u"t"_s << 0 << true << u"/support/.."_s << u"/support/.."_s
                                            << u"TicketViewScreen"_s << QVariantMap{{u"slug"_s, u".."_s}};
        QTest::newRow("encoded slash alone")
            << u"t"_s << 0 << true << u"/test/details/%2F?type=1"_s << u"/test/details/%2F?type=1"_s
            << u"TestDetailsScreen"_s << QVariantMap{{u"slug"_s, u"/"_s}, {u"type"_s, u"1"_s}};
        // "%25" stands for a percent sign, so one decoding turns "%252F" into "%2F". A second one
        // would make it "/".
        QTest::newRow("doubly encoded slash is decoded once")
            << u"t"_s << 0 << true << u"/product/%252F"_s << u"/product/%252F"_s << u"ProductBuyScreen"_s
            << QVariantMap{{u"slug"_s, u"%2F"_s}};
        // Collapsing would give "/product/b" and a product screen. Left as it is, the path has too
        // many segments for a product and ends on the error screen.
        QTest::newRow("dot segments are not collapsed") << u"t"_s << 0 << true << u"/product/a/../b"_s
                                                        << u"/product/a/../b"_s << u"ErrorScreen"_s << none;
        QTest::newRow("encoded slug needs sign-in")
            << QString() << 0 << true << u"/product/a%2F..%2Fb"_s << u"/login"_s << u"LoginScreen"_s << none;
        // A one-segment address counts as a home page only for the words its route lists, so other
        // words are errors and not empty home pages.
        QTest::newRow("unknown home word")
            << u"t"_s << 0 << true << u"/books"_s << u"/books"_s << u"ErrorScreen"_s << none;
        // With a token the guard lets this address pass, and the missing view then leads to the
        // error screen. The next row shows that the guard comes first: signed out, such an address
        // leads to sign-in.
        QTest::newRow("guarded without a route")
            << u"t"_s << 0 << true << u"/online-tests"_s << u"/online-tests"_s << u"ErrorScreen"_s << none;
        QTest::newRow("guarded without a route, signed out")
            << QString() << 0 << true << u"/online/test/3"_s << u"/login"_s << u"LoginScreen"_s << none;
    }
    void resolve()
    {
        QFETCH(QString, token);
        QFETCH(int, openCount);
        QFETCH(bool, configured);
        QFETCH(QString, requested);
        // init() has just cleared the stored data, so these calls build the row's state from
        // nothing. An open count of 0 makes this a first start.
        db::setUserToken(token);
        for (int i = 0; i < openCount; ++i)
            db::addAppOpenCount();
        // Replaces the loaded configuration with the initial one, which the router takes as not
        // yet configured.
        if (!configured)
            app_config::setApp(AppConfig::initial());

        const ResolvedRoute route = Router::resolve(requested);
        // QTEST compares with the data column of the given name, so the expected values need no
        // fetching.
        QTEST(route.location, "location");
        QTEST(route.screen, "screen");
        QTEST(route.arguments, "arguments");
        // Holds for redirects and errors too: each answer must name a loadable screen file, never
        // an empty URL.
        QVERIFY(route.screenUrl.startsWith(u"qrc:/Tavirel/screens/"_s));
        // The error text has to quote the address as it was asked for, query and encoding
        // included.
        if (route.screen == "ErrorScreen"_L1)
            QVERIFY(route.error.contains(requested));
    }

    void afterSignOutTheIntroIsNotSkipped()
    {
        // One counted start without a token skips the intro. After the sign-out the same request
        // shows it again, so removing the user's data must also undo the effect of the count.
        db::addAppOpenCount();
        QCOMPARE(Router::resolve(u"/intro"_s).screen, u"LoginScreen"_s);
        // Waited for, because the next line reads the state this call changes.
        await(db::removeUserData());
        QCOMPARE(Router::resolve(u"/intro"_s).screen, u"IntroScreen"_s);
    }

    void namedLocations_data()
    {
        // locationOf() is the way back from resolve(): a name, path parameters and query values
        // become an address.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QVariantMap>("query");
        QTest::addColumn<QString>("location");
        QTest::newRow("plain") << u"login"_s << QVariantMap() << QVariantMap() << u"/login"_s;
        // Without a slug the home route falls back to "dashboard" and does not leave the segment
        // empty.
        QTest::newRow("home by default") << u"home"_s << QVariantMap() << QVariantMap() << u"/dashboard"_s;
        QTest::newRow("home with a word")
            << u"home"_s << QVariantMap{{u"slug"_s, u"shop"_s}} << QVariantMap() << u"/shop"_s;
        // The slash inside the slug must become %2F. Left plain, it would give "/product/a/b", two
        // segments that no longer match the product route.
        QTest::newRow("slug is encoded") << u"product-buy-details"_s << QVariantMap{{u"slug"_s, u"a/b"_s}}
                                         << QVariantMap() << u"/product/a%2Fb"_s;
        QTest::newRow("with query") << u"product-tests"_s << QVariantMap{{u"slug"_s, u"7"_s}}
                                    << QVariantMap{{u"topic"_s, u"3"_s}} << u"/test/7?topic=3"_s;
        // An unknown name yields an empty location and not an error; navigationIntents() shows
        // where a push to it ends.
        QTest::newRow("unknown") << u"nowhere"_s << QVariantMap() << QVariantMap() << QString();
    }
    void namedLocations()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, params);
        QFETCH(QVariantMap, query);
        QTEST(Router::locationOf(name, params, query), "location");
    }

    // Which locations need a signed-in user, pinned apart from the table that declares it.
    // An unsupported build stays on the obsolete screen, whatever location is asked for (links
    // handed over by a later start go through the guard too); only the splash may check again.
    void obsoleteBuildIsADeadEnd_data()
    {
        // Two users times eight addresses give sixteen rows. The user is part of the tag because
        // each address occurs twice.
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("screen");
        for (const QString &token : {QString(), u"t"_s}) {
            const char *who = token.isEmpty() ? "signed out" : "signed in";
            for (const QString &location : {u"/dashboard"_s, u"/"_s, u"/login"_s, u"/intro"_s,
                                            u"/page/terms"_s, u"/settings/algorithm"_s, u"/nowhere"_s})
                QTest::addRow("%s %s", who, qPrintable(location)) << token << location << u"ObsoleteScreen"_s;
            QTest::addRow("%s splash", who) << token << u"/splash"_s << u"SplashScreen"_s;
        }
    }
    void obsoleteBuildIsADeadEnd()
    {
        QFETCH(QString, token);
        QFETCH(QString, requested);
        QFETCH(QString, screen);
        db::setUserToken(token);
        AppConfig obsolete = loadedConfig();
        // Equal to the build number of loadedConfig(), which pins the boundary: a build is
        // obsolete when its number equals the obsolete number, not only when it is lower.
        obsolete.obsoleteNumber = 10;
        app_config::setApp(obsolete);
        QCOMPARE(Router::resolve(requested).screen, screen);
        // Going back to the supported configuration must release the same address at once, so the
        // router may not remember that the build was obsolete.
        app_config::setApp(loadedConfig());
        QVERIFY(Router::resolve(requested).screen != u"ObsoleteScreen"_s);
    }

    void guardedLocations_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("guarded");
        // Listed by hand and not read from the route table, so a guard flag changed there by
        // accident fails here.
        const QStringList guarded{u"/"_s,
                                  u"/dashboard"_s,
                                  u"/booklets"_s,
                                  u"/shop"_s,
                                  u"/summaries"_s,
                                  u"/profile"_s,
                                  u"/settings/profile"_s,
                                  u"/search"_s,
                                  u"/product/a"_s,
                                  u"/shop/cart"_s,
                                  u"/content/5"_s,
                                  u"/test/5"_s,
                                  u"/support"_s,
                                  u"/support/5"_s,
                                  u"/support-create"_s,
                                  u"/settings/display"_s,
                                  u"/bookmarks"_s,
                                  u"/bookmarks/test"_s,
                                  u"/profile/analysis"_s,
                                  u"/test/details/5"_s,
                                  u"/settings/planning"_s,
                                  u"/settings/plan"_s,
                                  u"/online-tests"_s,
                                  u"/online/test/5"_s,
                                  u"/leaderboard"_s};
        // Open screens, old addresses (their targets are guarded in turn) and near misses.
        const QStringList open{
            u"/login"_s,    u"/register"_s,   u"/recovery"_s,       u"/splash"_s,
            u"/intro"_s,    u"/page/terms"_s, u"/content/show/5"_s, u"/settings/algorithm"_s,
            u"/obsolete"_s, u"/summary"_s,    u"/products"_s,       u"/product"_s,
            u"/cart"_s,     u"/ticket"_s,     u"/tickets"_s,        u"/addTicket"_s,
            u"/help"_s,     u"/dashboardx"_s, u"/product/a/b"_s,    u"/online/test"_s,
            u"/settings"_s, u"/books"_s};
        // The tag says which list a path came from, so a failure shows at once in which direction
        // the guard is wrong.
        for (const QString &path : guarded)
            QTest::addRow("guarded %s", qPrintable(path)) << path << true;
        for (const QString &path : open)
            QTest::addRow("open %s", qPrintable(path)) << path << false;
    }
    void guardedLocations()
    {
        QFETCH(QString, path);
        // isGuarded() judges the path alone; neither the token nor the configuration set in init()
        // plays a part in what is expected.
        QTEST(Router::isGuarded(path), "guarded");
    }

    // A row shows a view, redirects, or (guarded) leads nowhere; never two of these.
    void rowIsWellFormed_data() { addRouteRows(); }
    void rowIsWellFormed()
    {
        QFETCH(int, index);
        // A reference into the router's own table, so nothing is copied and the row lives as long
        // as the table.
        const RouteRow &row = Router::routeTable().at(index);
        const bool hasView = row.target.view.has_value();
        const bool redirects = !row.target.redirectTo.isEmpty();
        QVERIFY(!(hasView && redirects));
        // Query keys are handed to a screen as arguments, so a row without a view has no use for
        // them. A row with neither view nor redirect exists only for its guard, as "/online-tests"
        // does, and needs no name because there is nothing to navigate to.
        if (!hasView) {
            QVERIFY(row.queryArgs.isEmpty());
            if (!redirects) {
                QVERIFY(row.guarded);
                QVERIFY(row.name.isEmpty());
            }
        }
        // Names are looked up by locationOf(), so two rows with one name would make the result
        // depend on their order. The count includes the row itself, hence 1.
        if (!row.name.isEmpty()) {
            const QList<RouteRow> &table = Router::routeTable();
            QCOMPARE(std::count_if(table.begin(), table.end(),
                                   [&](const RouteRow &other) { return other.name == row.name; }),
                     1);
        }
    }

    // Every screen a row names is built, with its file in the resources: no stand-in screen that
    // prints the route's name is left.
    void rowViewExists_data() { addRouteRows(true); }
    void rowViewExists()
    {
        QFETCH(int, index);
        // Reading the optional without a check is allowed only because the data function leaves
        // out rows that have no view.
        const RouteView &view = *Router::routeTable().at(index).target.view;
        QVERIFY(!view.screen.isEmpty());
        QVERIFY2(view.isBuilt(), qPrintable(view.screen));
        QVERIFY2(inResources(view.url()), qPrintable(view.url()));
        // The URL must come from the file path, and the file must be named after the screen: a
        // screen "CartScreen" needs "CartScreen.qml".
        QCOMPARE(view.url(), u"qrc:/Tavirel/"_s + view.file);
        QCOMPARE(QFileInfo(view.file).fileName(), view.screen + u".qml"_s);
    }
    void errorScreenExists()
    {
        // The router falls back to this screen when no row matches, so it is checked through an
        // unknown address and not through the table.
        const ResolvedRoute route = Router::resolve(u"/nowhere"_s);
        QCOMPARE(route.screen, u"ErrorScreen"_s);
        QVERIFY2(inResources(route.screenUrl), qPrintable(route.screenUrl));
    }

    // Each screen is reached by its own location, so no earlier row shadows it, and by its name;
    // a guarded one sends a signed-out user to sign in. A redirect ends on some screen.
    void rowIsReachable_data() { addRouteRows(); }
    void rowIsReachable()
    {
        QFETCH(int, index);
        const RouteRow &row = Router::routeTable().at(index);
        const QString location = sampleLocation(row.pattern);
        if (row.target.view) {
            // Open rows are tried signed out, because a token would send "/login" and "/recovery"
            // on to the dashboard. Guarded rows need the token to get past sign-in. The open count
            // is 0 after init(), so the intro is not skipped either.
            db::setUserToken(row.guarded ? u"t"_s : QString());
            const ResolvedRoute route = Router::resolve(location);
            // An unchanged location proves that no redirect happened on the way.
            QCOMPARE(route.location, location);
            QCOMPARE(route.name, row.name);
            QCOMPARE(route.screen, row.target.view->screen);
            QCOMPARE(route.screenUrl, row.target.view->url());
            // The round trip: the row's name with the sample slug must give the address the test
            // started from. The slug is passed for rows without a variable segment too, where it
            // must have no effect.
            if (!row.name.isEmpty())
                QCOMPARE(Router::locationOf(row.name, {{u"slug"_s, sampleSlug(row.pattern)}}), location);
        } else if (!row.target.redirectTo.isEmpty()) {
            // Signed in, so that a guarded target is really reached and a sign-in screen does not
            // hide a broken redirect.
            db::setUserToken(u"t"_s);
            const ResolvedRoute route = Router::resolve(location);
            QCOMPARE_NE(route.screen, u"ErrorScreen"_s);
            // The resolved path must differ from the old address, which catches a row that
            // redirects to itself.
            QCOMPARE_NE(route.path, location);
        }
        // Applies to rows without a view too, so a guarded address that leads nowhere still asks
        // for sign-in first.
        if (row.guarded) {
            db::setUserToken(QString());
            QCOMPARE(Router::resolve(location).screen, u"LoginScreen"_s);
        }
    }

    void navigationIntents()
    {
        db::setUserToken(u"t"_s);
        // The router only announces navigation through signals, so the spies have to be attached
        // before the first call. They see what a window would be told to show.
        QSignalSpy goes(&Router::instance(), &Router::goRequested);
        QSignalSpy pushes(&Router::instance(), &Router::pushRequested);
        QSignalSpy backs(&Router::instance(), &Router::backRequested);

        Router::instance().go(u"/login"_s);
        QCOMPARE(goes.size(), 1);
        // The signal carries the resolved route and not the request: with a token, "/login" has
        // already become "/dashboard".
        QCOMPARE(goes.first().first().value<ResolvedRoute>().location, u"/dashboard"_s);

        Router::instance().pushNamed(u"product-buy-details"_s, {{u"slug"_s, u"abc"_s}});
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.last().first().value<ResolvedRoute>().arguments.value(u"slug"_s), QVariant(u"abc"_s));
        // An unknown name still emits a push, with the error screen as its target, so a wrong name
        // shows up and is not silently ignored.
        Router::instance().pushNamed(u"nowhere"_s);
        QCOMPARE(pushes.last().first().value<ResolvedRoute>().screen, u"ErrorScreen"_s);

        Router::instance().back();
        QCOMPARE(backs.size(), 1);
    }
};

// A core application without a GUI is enough, since the tests resolve addresses and look up
// resource files but open no window.
QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
