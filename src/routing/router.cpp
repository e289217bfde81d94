/*
 * Turns a location string into the screen that shows it and signals the result to the navigator.
 * resolve() is the core: it parses the location, asks guard() whether the path must go elsewhere,
 * then looks the path up in the route table, and starts again after each redirect until a view or
 * the error screen is settled. go() and push() emit what resolve() returns, pushNamed() first
 * builds a location with locationOf(), and pushError() goes straight to the error screen. The
 * guard reads the configuration, open count and token afresh on each call, so the same location
 * can resolve differently later. The only state kept here is the initial location.
 */
#include "routing/router.h"

#include "routing/pages.h"

#include "modules/config/app_config.h"
#include "services/database_service.h"
#include "services/logging.h"

#include <QQmlEngine>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// This list decides which home slugs match. The alternatives spelled out in kHomePattern are never
// parsed, so a new home tab has to be added here as well as in the pattern.
const QStringList kHomeSlugs{u"dashboard"_s, u"booklets"_s, u"shop"_s, u"summaries"_s, u"profile"_s};
const QString kHomePattern = u"/:slug(dashboard|booklets|shop|summaries|profile)"_s;

const RouteView kErrorView{u"ErrorScreen"_s, u"screens/splash/ErrorScreen.qml"_s};

constexpr bool kGuarded = true;
constexpr bool kOpen = false;

// A built screen, named by its file below screens/ without ".qml"; the file's name is the type.
RouteRow::Target screen(QStringView file)
{
    // "auth/LoginScreen" gives the type "LoginScreen" and the file "screens/auth/LoginScreen.qml".
    // Without a slash lastIndexOf() is -1, and mid(0) keeps the whole name.
    const QString type = file.mid(file.lastIndexOf(u'/') + 1).toString();
    return {RouteView{type, u"screens/"_s + file.toString() + u".qml"_s}, {}};
}

RouteRow::Target redirect(QStringView location)
{
    // The empty view together with a non-empty redirectTo is what marks a redirect row; resolve()
    // and routeFor() tell the three kinds of row apart by these two fields.
    return {std::nullopt, location.toString()};
}

// A guarded location that no route serves.
const RouteRow::Target nowhere{};

// Query arguments that are record ids: a link gives them as a positive decimal number in Latin
// digits, or they are left out (they travel on to the service as they stand).
const QStringList kIdArguments{u"testId"_s, u"productId"_s};
// Each 18-digit number fits a signed 64-bit integer, whose largest value has 19 digits, so the
// length check alone rules out overflow.
constexpr qsizetype kMaxIdDigits = 18;

bool isPositiveId(const QString &value)
{
    // Refusing a leading zero rejects "0" itself and padded forms such as "007". The digit test
    // below compares with '0' to '9' directly because QChar::isDigit() would also accept digits of
    // other scripts.
    if (value.isEmpty() || value.size() > kMaxIdDigits || value.startsWith(u'0'))
        return false;
    return std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool acceptsArgument(const QString &key, const QString &value)
{
    // Keys outside kIdArguments pass with whatever text they carry, including an empty value.
    return !kIdArguments.contains(key) || isPositiveId(value);
}

} // namespace

// A row is {pattern, name, guard, target, query arguments}: the target is screen(u"area/Type") for a
// screen, redirect(u"/location"), or nowhere.
// Rows are matched top to bottom; the guard asks whether any guarded row matches, in any order.
const QList<RouteRow> &Router::routeTable()
{
    // clang-format off
    static const QList<RouteRow> table{
        // pattern                 name                      guard     target                                    query arguments
        {u"/login"_s,              u"login"_s,               kOpen,    screen(u"auth/LoginScreen")},
        {u"/register"_s,           u"register"_s,            kOpen,    screen(u"auth/RegisterScreen")},
        {u"/recovery"_s,           u"reset-password"_s,      kOpen,    screen(u"auth/RecoveryScreen")},
        {u"/splash"_s,             u"splash"_s,              kOpen,    screen(u"splash/SplashScreen"),           {u"from"_s}},
        {u"/intro"_s,              u"intro"_s,               kOpen,    screen(u"intro/IntroScreen")},
        {u"/page/:slug"_s,         u"page"_s,                kOpen,    screen(u"page/PageScreen")},
        {u"/"_s,                   {},                       kGuarded, redirect(u"/dashboard")},
        {u"/summary"_s,            {},                       kOpen,    redirect(u"/summaries")},
        {u"/products"_s,           {},                       kOpen,    redirect(u"/shop")},
        {u"/product"_s,            {},                       kOpen,    redirect(u"/shop")},
        {u"/cart"_s,               {},                       kOpen,    redirect(u"/shop/cart")},
        {u"/ticket"_s,             {},                       kOpen,    redirect(u"/support")},
        {u"/tickets"_s,            {},                       kOpen,    redirect(u"/support")},
        {u"/addTicket"_s,          {},                       kOpen,    redirect(u"/support-create")},
        {u"/help"_s,               {},                       kOpen,    redirect(u"/support-create")},
        {kHomePattern,             u"home"_s,                kGuarded, screen(u"home/HomeScreen")},
        {u"/settings/profile"_s,   u"profile-update"_s,      kGuarded, screen(u"account/ProfileUpdateScreen")},
        {u"/search"_s,             u"search"_s,              kGuarded, screen(u"shop/SearchScreen")},
        {u"/product/:slug"_s,      u"product-buy-details"_s, kGuarded, screen(u"product/ProductBuyScreen")},
        {u"/shop/cart"_s,          u"cart"_s,                kGuarded, screen(u"cart/CartScreen")},
        {u"/content/:slug"_s,      u"product-details"_s,     kGuarded, screen(u"product/ProductDetailsScreen"),     {u"content"_s, u"category"_s}},
        {u"/content/show/:slug"_s, {},                       kOpen,    screen(u"product/ContentDetailsScreen")},
        {u"/test/:slug"_s,         u"product-tests"_s,       kGuarded, screen(u"test/TestScreen"),             {u"favorites"_s, u"topic"_s, u"law"_s}},
        {u"/support"_s,            u"tickets"_s,             kGuarded, screen(u"support/SupportScreen")},
        {u"/support/:slug"_s,      u"ticket-details"_s,      kGuarded, screen(u"support/TicketViewScreen")},
        {u"/support-create"_s,     u"create-ticket"_s,       kGuarded, screen(u"support/CreateTicketScreen"),       {u"testId"_s, u"productId"_s, u"s"_s}},
        {u"/settings/display"_s,   u"setting-text"_s,        kGuarded, screen(u"settings/TextDisplayScreen")},
        {u"/settings/algorithm"_s, u"setting-algorithm"_s,   kOpen,    screen(u"algorithm/AlgorithmCustomizeScreen")},
        {u"/bookmarks"_s,          u"favorites"_s,           kGuarded, screen(u"favorite/FavoriteListScreen")},
        {u"/bookmarks/test"_s,     u"favorite-tests"_s,      kGuarded, screen(u"analysis/FavoriteTestScreen")},
        {u"/profile/analysis"_s,   u"analysis"_s,            kGuarded, screen(u"analysis/AnalysisScreen")},
        {u"/test/details/:slug"_s, u"test-details"_s,        kGuarded, screen(u"test/TestDetailsScreen"),        {u"type"_s}},
        {u"/settings/planning"_s,  u"setting-plan"_s,        kGuarded, screen(u"planning/PlanningScreen")},
        {u"/settings/plan"_s,      u"plan-details"_s,        kGuarded, screen(u"planning/PlanScreen")},
        {u"/progress"_s,           u"progress"_s,            kGuarded, screen(u"progress/ProgressScreen")},
        {u"/leaderboard"_s,        u"leaderboard"_s,         kGuarded, screen(u"leaderboard/LeaderboardScreen")},
        {u"/obsolete"_s,           u"obsolete"_s,            kOpen,    screen(u"splash/ObsoleteScreen")},
        {u"/online-tests"_s,       {},                       kGuarded, nowhere},
        {u"/online/test/:slug"_s,  {},                       kGuarded, nowhere},
    };
    // clang-format on
    return table;
}

QString RouteView::url() const
{
    return u"qrc:/Tavirel/"_s + file;
}

namespace {

QStringList segments(const QString &path)
{
    // Empty parts are dropped, so "/" becomes an empty list and matches only the pattern "/".
    return path.split(u'/', Qt::SkipEmptyParts);
}

// Matches a pattern against a path; fills the slug when the pattern has one.
bool matches(const QString &pattern, const QString &path, QString *slug = nullptr)
{
    const QStringList want = segments(pattern);
    const QStringList have = segments(path);
    // A ":" segment stands for exactly one path segment, so "/support" and "/support/7" can never
    // reach the same row.
    if (want.size() != have.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // The home segment also starts with ':', so it has to be tested before the general case;
        // otherwise it would accept any single segment, such as "/foo".
        if (want[i] == kHomePattern.mid(1)) {
            if (!kHomeSlugs.contains(have[i]))
                return false;
        } else if (!want[i].startsWith(u':')) {
            if (want[i] != have[i])
                return false;
            continue;
        }
        // Only parameter segments get here. Decoding happens after the split, so "a%2Fb" arrives
        // as one segment and gives the slug "a/b".
        if (slug)
            *slug = QUrl::fromPercentEncoding(have[i].toUtf8());
    }
    return true;
}

QString withQuery(const QString &path, const QUrlQuery &query)
{
    // An empty query adds no "?", so a plain path comes back unchanged.
    return query.isEmpty() ? path : path + u'?' + query.toString(QUrl::FullyEncoded);
}

struct Location
{
    // Starts with "/", has its closing "/" removed unless it is the root, and is still
    // percent-encoded.
    QString path;
    QUrlQuery query;
};

Location parse(const QString &location)
{
    // Only the path and the query are used; a scheme, host or fragment in the location is dropped.
    const QUrl url(location, QUrl::TolerantMode);
    // Kept encoded so that an encoded "/" inside a segment stays inside it.
    QString path = url.path(QUrl::FullyEncoded);
    // "shop" becomes "/shop" and an empty location becomes "/". The guard compares paths as whole
    // strings, so it relies on this form.
    if (path.isEmpty() || !path.startsWith(u'/'))
        path.prepend(u'/');
    // "/login/" becomes "/login"; the size test keeps the root "/" from being cut to nothing.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return {path, QUrlQuery(url)};
}

} // namespace

namespace {
QString &initialLocationSetting()
{
    // A function-local static is built on first use, so the setter works however early it is
    // called.
    static QString location = u"/splash"_s;
    return location;
}
} // namespace

QString Router::initialLocation()
{
    return initialLocationSetting();
}

void Router::setInitialLocation(const QString &location)
{
    initialLocationSetting() = location;
}

const RouteRow *Router::routeFor(const QString &path)
{
    // Rows with neither view nor redirect are passed over, as in resolve(), but the guard is not
    // consulted. The returned pointer refers into the static table, so it stays valid and must not
    // be deleted.
    for (const RouteRow &row : routeTable()) {
        if ((row.target.view || !row.target.redirectTo.isEmpty()) && matches(row.pattern, path))
            return &row;
    }
    return nullptr;
}

Router &Router::instance()
{
    static Router *router = new Router;
    return *router;
}

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    // The engine would otherwise take ownership of the singleton and delete it on shutdown, while
    // instance() still hands it out.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool Router::isGuarded(const QString &path)
{
    // Rows that serve nothing count here too: signed out, "/online-tests" leads to the login
    // screen rather than the error screen.
    const QList<RouteRow> &table = routeTable();
    return std::any_of(table.begin(), table.end(),
                       [&](const RouteRow &row) { return row.guarded && matches(row.pattern, path); });
}

std::optional<QString> Router::guard(const QString &path)
{
    qCDebug(lcTavirel).noquote() << u"beforeRedirectFullPath name: ,subloc: "_s + path;
    qCDebug(lcTavirel).noquote() << u"appOpenCount "_s + QString::number(database_service::getAppOpenCount());

    // This check comes first, so the later rules run only with a configuration present or on the
    // splash itself, which is exempt because it would otherwise redirect to itself.
    if (app_config::app().isMissing() && path != "/splash"_L1) {
        QUrlQuery query;
        // The path is already encoded, so its "%" signs are encoded once more: "/product/a%2Fb"
        // travels as "/product/a%252Fb", and decoding the argument restores the encoded path.
        query.addQueryItem(u"from"_s, QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
        return withQuery(u"/splash"_s, query);
    }
    // An unsupported build stays on its dead end, whatever asks for another location (a link
    // handed over by a later start); the splash may still check again whether it is supported.
    if (app_config::isObsoleteApp() && path != "/obsolete"_L1 && path != "/splash"_L1)
        return u"/obsolete"_s;
    // "/" is a guarded redirect row, so the next steps of resolve() finish the job: "/dashboard"
    // for a signed-in user, "/login" otherwise.
    if (database_service::getAppOpenCount() > 0 && path == "/intro"_L1)
        return u"/"_s;
    // A token of blanks alone counts as signed out.
    const bool signedIn = !database_service::getUserToken().trimmed().isEmpty();
    if (!signedIn && isGuarded(path))
        return u"/login"_s;
    if (signedIn && (path == "/login"_L1 || path == "/register"_L1 || path == "/recovery"_L1))
        return u"/"_s;
    return std::nullopt;
}

ResolvedRoute Router::resolve(const QString &requested)
{
    QString location = requested;
    // Each step strictly changes the location; a loop would mean a broken table.
    for (int step = 0; step < 16; ++step) {
        const Location parsed = parse(location);
        // The guard runs on every step, so a redirect cannot lead around it: signed out, "/cart"
        // is open and redirects to "/shop/cart", which is guarded and ends on "/login".
        if (const auto redirect = guard(parsed.path)) {
            location = *redirect;
            continue;
        }
        const RouteRow *found = nullptr;
        QString slug;
        for (const RouteRow &row : routeTable()) {
            // A guarded location that no route serves is left to the error screen.
            if (!row.target.view && row.target.redirectTo.isEmpty())
                continue;
            if (matches(row.pattern, parsed.path, &slug)) {
                found = &row;
                break;
            }
        }
        // The target replaces the whole location, query included: "/ticket?s=1" continues as
        // "/support".
        if (found && !found->target.view) {
            location = found->target.redirectTo;
            continue;
        }
        ResolvedRoute resolved;
        resolved.location = withQuery(parsed.path, parsed.query);
        resolved.path = parsed.path;
        if (!found) {
            resolved.screen = kErrorView.screen;
            resolved.screenUrl = kErrorView.url();
            resolved.error = u"no routes for location: "_s + resolved.location;
        } else {
            resolved.name = found->name;
            resolved.screen = found->target.view->screen;
            resolved.screenUrl = found->target.view->url();
            if (found->pattern.contains(u':'))
                resolved.arguments.insert(u"slug"_s, slug);
            // Only the parameters the row declares reach the screen; others stay visible in the
            // location alone. "/support-create?testId=12&productId=0&x=1" hands over testId "12"
            // and nothing else, since 0 is not an accepted id.
            for (const QString &key : found->queryArgs) {
                // An absent parameter stays absent instead of becoming empty text, so a screen can
                // tell the two apart.
                if (!parsed.query.hasQueryItem(key))
                    continue;
                const QString value = parsed.query.queryItemValue(key, QUrl::FullyDecoded);
                if (acceptsArgument(key, value))
                    resolved.arguments.insert(key, value);
            }
        }
        return resolved;
    }
    // Reached only when all 16 steps ended in a redirect; the result then reports the location
    // first asked for, not the last one tried.
    ResolvedRoute loop;
    loop.location = requested;
    loop.path = parse(requested).path;
    loop.screen = kErrorView.screen;
    loop.screenUrl = kErrorView.url();
    loop.error = u"redirect loop for location: "_s + requested;
    return loop;
}

QString Router::locationOf(const QString &name, const QVariantMap &params, const QVariantMap &query)
{
    for (const RouteRow &route : routeTable()) {
        if (route.name != name)
            continue;
        // The home pattern carries its list of alternatives after ":slug", which would be left in
        // the path by the replacement below, so the plain form stands in for it. Without a slug
        // the home route opens the dashboard.
        QString path = route.pattern == kHomePattern ? u"/:slug"_s : route.pattern;
        if (path.contains(u':')) {
            const QString slug =
                params.value(u"slug"_s, route.pattern == kHomePattern ? u"dashboard"_s : QString())
                    .toString();
            // Encoding also covers "/", so a slug "a/b" becomes "a%2Fb", stays one segment, and is
            // decoded again by matches().
            path.replace(u":slug"_s, QString::fromLatin1(QUrl::toPercentEncoding(slug)));
        }
        // QUrlQuery expects encoded input, so raw text like "%41" would turn into "A". The map is
        // ordered by key: testId 12 and s "a&b" give "?s=a%26b&testId=12".
        QUrlQuery urlQuery;
        for (auto it = query.begin(); it != query.end(); ++it)
            urlQuery.addQueryItem(it.key(),
                                  QString::fromLatin1(QUrl::toPercentEncoding(it.value().toString())));
        return withQuery(path, urlQuery);
    }
    return {};
}

void Router::go(const QString &location)
{
    // The location is resolved before the signal goes out, so receivers get a finished route and
    // need not consult the guard.
    emit goRequested(resolve(location));
}

void Router::push(const QString &location)
{
    emit pushRequested(resolve(location));
}

void Router::pushNamed(const QString &name, const QVariantMap &params, const QVariantMap &query)
{
    const QString location = locationOf(name, params, query);
    // An unknown name is shown as an error instead of being ignored; location and path stay empty
    // in that route.
    if (location.isEmpty()) {
        ResolvedRoute unknown;
        unknown.screen = kErrorView.screen;
        unknown.screenUrl = kErrorView.url();
        unknown.error = u"no route named: "_s + name;
        emit pushRequested(unknown);
        return;
    }
    // Going through push() keeps the guard in force for named routes too.
    push(location);
}

void Router::pushError(const QString &error)
{
    // Neither the guard nor the table is consulted, so the error shows whether or not a user is
    // signed in.
    ResolvedRoute route;
    route.screen = kErrorView.screen;
    route.screenUrl = kErrorView.url();
    route.error = error;
    emit pushRequested(route);
}

void Router::pushToPage(const QString &slug)
{
    // The namespace must be spelled out: inside this class the bare name means this method, which
    // would call itself without end.
    pages::pushToPage(slug);
}

void Router::openTermsPage()
{
    pages::openTermsPage();
}

void Router::openPrivacyPage()
{
    pages::openPrivacyPage();
}

void Router::back()
{
    // No history is kept here; what going back means is up to the receiver of the signal.
    emit backRequested();
}
