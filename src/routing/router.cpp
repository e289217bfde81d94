#include "routing/router.h"

#include "routing/pages.h"

#include "modules/config/app_config.h"
#include "services/database_service.h"
#include "services/logging.h"

#include <QQmlEngine>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

struct Route
{
    QString pattern;       // "/product/:slug"; the home pattern restricts its segment
    QString name;          // empty for unnamed routes
    QString screen;        // empty for redirect routes
    QString redirectTo;    // for redirect routes
    QStringList queryArgs; // query parameters handed to the screen
};

const QStringList kHomeSlugs{u"dashboard"_s, u"booklets"_s, u"shop"_s, u"summaries"_s, u"profile"_s};
const QString kHomePattern = u"/:slug(dashboard|booklets|shop|summaries|profile)"_s;

// Matched in this order.
const QList<Route> &routes()
{
    static const QList<Route> table{
        {u"/login"_s, u"login"_s, u"LoginScreen"_s, {}, {}},
        {u"/register"_s, u"register"_s, u"RegisterScreen"_s, {}, {}},
        {u"/recovery"_s, u"reset-password"_s, u"RecoveryScreen"_s, {}, {}},
        {u"/splash"_s, u"splash"_s, u"SplashScreen"_s, {}, {u"from"_s}},
        {u"/intro"_s, u"intro"_s, u"IntroScreen"_s, {}, {}},
        {u"/page/:slug"_s, u"page"_s, u"PageScreen"_s, {}, {}},
        {u"/"_s, {}, {}, u"/dashboard"_s, {}},
        {u"/summary"_s, {}, {}, u"/summaries"_s, {}},
        {u"/products"_s, {}, {}, u"/shop"_s, {}},
        {u"/product"_s, {}, {}, u"/shop"_s, {}},
        {u"/cart"_s, {}, {}, u"/shop/cart"_s, {}},
        {u"/ticket"_s, {}, {}, u"/support"_s, {}},
        {u"/tickets"_s, {}, {}, u"/support"_s, {}},
        {u"/addTicket"_s, {}, {}, u"/support-create"_s, {}},
        {u"/help"_s, {}, {}, u"/support-create"_s, {}},
        {kHomePattern, u"home"_s, u"HomeScreen"_s, {}, {}},
        {u"/settings/profile"_s, u"profile-update"_s, u"ProfileUpdateScreen"_s, {}, {}},
        {u"/search"_s, u"search"_s, u"SearchScreen"_s, {}, {}},
        {u"/product/:slug"_s, u"product-buy-details"_s, u"ProductBuyScreen"_s, {}, {}},
        {u"/shop/cart"_s, u"cart"_s, u"CartScreen"_s, {}, {}},
        {u"/content/:slug"_s,
         u"product-details"_s,
         u"ProductDetailsScreen"_s,
         {},
         {u"content"_s, u"category"_s}},
        {u"/content/show/:slug"_s, {}, u"ContentDetailsScreen"_s, {}, {}},
        {u"/test/:slug"_s, u"product-tests"_s, u"TestScreen"_s, {}, {u"favorites"_s, u"topic"_s, u"law"_s}},
        {u"/support"_s, u"tickets"_s, u"SupportScreen"_s, {}, {}},
        {u"/support/:slug"_s, u"ticket-details"_s, u"TicketViewScreen"_s, {}, {}},
        {u"/support-create"_s,
         u"create-ticket"_s,
         u"CreateTicketScreen"_s,
         {},
         {u"testId"_s, u"productId"_s, u"s"_s}},
        {u"/settings/display"_s, u"setting-text"_s, u"TextDisplayScreen"_s, {}, {}},
        {u"/settings/algorithm"_s, u"setting-algorithm"_s, u"AlgorithmCustomizeScreen"_s, {}, {}},
        {u"/bookmarks"_s, u"favorites"_s, u"FavoriteListScreen"_s, {}, {}},
        {u"/bookmarks/test"_s, u"favorite-tests"_s, u"FavoriteTestScreen"_s, {}, {}},
        {u"/profile/analysis"_s, u"analysis"_s, u"AnalysisScreen"_s, {}, {}},
        {u"/test/details/:slug"_s, u"test-details"_s, u"TestDetailsScreen"_s, {}, {u"type"_s}},
        {u"/settings/planning"_s, u"setting-plan"_s, u"PlanningScreen"_s, {}, {}},
        {u"/settings/plan"_s, u"plan-details"_s, u"PlanScreen"_s, {}, {}},
        {u"/leaderboard"_s, u"leaderboard"_s, u"LeaderboardScreen"_s, {}, {}},
        {u"/obsolete"_s, u"obsolete"_s, u"ObsoleteScreen"_s, {}, {}},
    };
    return table;
}

// Locations that need a signed-in user, in this order.
const QStringList kGuardedPaths{u"/"_s,
                                u"/dashboard"_s,
                                u"/booklets"_s,
                                u"/shop"_s,
                                u"/summaries"_s,
                                u"/profile"_s,
                                u"/settings/profile"_s,
                                u"/search"_s,
                                u"/product/:slug"_s,
                                u"/shop/cart"_s,
                                u"/content/:slug"_s,
                                u"/test/:slug"_s,
                                u"/support"_s,
                                u"/support/:slug"_s,
                                u"/support-create"_s,
                                u"/settings/display"_s,
                                u"/bookmarks"_s,
                                u"/bookmarks/test"_s,
                                u"/profile/analysis"_s,
                                u"/test/details/:slug"_s,
                                u"/settings/planning"_s,
                                u"/settings/plan"_s,
                                u"/online-tests"_s,
                                u"/online/test/:slug"_s,
                                u"/leaderboard"_s};

// The QML file of each screen that exists; the others show a placeholder naming their route.
const QHash<QString, QString> &screenFiles()
{
    static const QHash<QString, QString> files{
        {u"ErrorScreen"_s, u"screens/splash/ErrorScreen.qml"_s},
        {u"SplashScreen"_s, u"screens/splash/SplashScreen.qml"_s},
        {u"IntroScreen"_s, u"screens/intro/IntroScreen.qml"_s},
        {u"ObsoleteScreen"_s, u"screens/splash/ObsoleteScreen.qml"_s},
        {u"HomeScreen"_s, u"screens/home/HomeScreen.qml"_s},
        {u"LoginScreen"_s, u"screens/auth/LoginScreen.qml"_s},
        {u"RegisterScreen"_s, u"screens/auth/RegisterScreen.qml"_s},
        {u"RecoveryScreen"_s, u"screens/auth/RecoveryScreen.qml"_s},
    };
    return files;
}

QStringList segments(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

// Matches a pattern against a path; fills the slug when the pattern has one.
bool matches(const QString &pattern, const QString &path, QString *slug = nullptr)
{
    const QStringList want = segments(pattern);
    const QStringList have = segments(path);
    if (want.size() != have.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i] == kHomePattern.mid(1)) {
            if (!kHomeSlugs.contains(have[i]))
                return false;
        } else if (!want[i].startsWith(u':')) {
            if (want[i] != have[i])
                return false;
            continue;
        }
        if (slug)
            *slug = QUrl::fromPercentEncoding(have[i].toUtf8());
    }
    return true;
}

QString withQuery(const QString &path, const QUrlQuery &query)
{
    return query.isEmpty() ? path : path + u'?' + query.toString(QUrl::FullyEncoded);
}

struct Location
{
    QString path;
    QUrlQuery query;
};

Location parse(const QString &location)
{
    const QUrl url(location, QUrl::TolerantMode);
    // Kept encoded so that an encoded "/" inside a segment stays inside it.
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty() || !path.startsWith(u'/'))
        path.prepend(u'/');
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return {path, QUrlQuery(url)};
}

} // namespace

Router &Router::instance()
{
    static Router *router = new Router;
    return *router;
}

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool Router::isGuarded(const QString &path)
{
    return std::any_of(kGuardedPaths.begin(), kGuardedPaths.end(),
                       [&](const QString &guarded) { return matches(guarded, path); });
}

std::optional<QString> Router::guard(const QString &path)
{
    qCDebug(lcTavirel).noquote() << u"beforeRedirectFullPath name: ,subloc: "_s + path;
    qCDebug(lcTavirel).noquote() << u"appOpenCount "_s + QString::number(database_service::getAppOpenCount());

    if (app_config::app().isMissing() && path != "/splash"_L1) {
        QUrlQuery query;
        query.addQueryItem(u"from"_s, QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
        return withQuery(u"/splash"_s, query);
    }
    if (database_service::getAppOpenCount() > 0 && path == "/intro"_L1)
        return u"/"_s;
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
        if (const auto redirect = guard(parsed.path)) {
            location = *redirect;
            continue;
        }
        const Route *found = nullptr;
        QString slug;
        for (const Route &route : routes()) {
            if (matches(route.pattern, parsed.path, &slug)) {
                found = &route;
                break;
            }
        }
        if (found && !found->redirectTo.isEmpty()) {
            location = found->redirectTo;
            continue;
        }
        ResolvedRoute resolved;
        resolved.location = withQuery(parsed.path, parsed.query);
        resolved.path = parsed.path;
        if (!found) {
            resolved.screen = u"ErrorScreen"_s;
            resolved.error = u"no routes for location: "_s + resolved.location;
        } else {
            resolved.name = found->name;
            resolved.screen = found->screen;
            if (found->pattern.contains(u':'))
                resolved.arguments.insert(u"slug"_s, slug);
            for (const QString &key : found->queryArgs) {
                if (parsed.query.hasQueryItem(key))
                    resolved.arguments.insert(key, parsed.query.queryItemValue(key, QUrl::FullyDecoded));
            }
        }
        resolved.screenUrl =
            u"qrc:/Tavirel/"_s + screenFiles().value(resolved.screen, u"screens/PlaceholderScreen.qml"_s);
        return resolved;
    }
    ResolvedRoute loop;
    loop.location = requested;
    loop.path = parse(requested).path;
    loop.screen = u"ErrorScreen"_s;
    loop.screenUrl = u"qrc:/Tavirel/"_s + screenFiles().value(loop.screen);
    loop.error = u"redirect loop for location: "_s + requested;
    return loop;
}

QString Router::locationOf(const QString &name, const QVariantMap &params, const QVariantMap &query)
{
    for (const Route &route : routes()) {
        if (route.name != name)
            continue;
        QString path = route.pattern == kHomePattern ? u"/:slug"_s : route.pattern;
        if (path.contains(u':')) {
            const QString slug =
                params.value(u"slug"_s, route.pattern == kHomePattern ? u"dashboard"_s : QString())
                    .toString();
            path.replace(u":slug"_s, QString::fromLatin1(QUrl::toPercentEncoding(slug)));
        }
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
    emit goRequested(resolve(location));
}

void Router::push(const QString &location)
{
    emit pushRequested(resolve(location));
}

void Router::pushNamed(const QString &name, const QVariantMap &params, const QVariantMap &query)
{
    const QString location = locationOf(name, params, query);
    if (location.isEmpty()) {
        ResolvedRoute unknown;
        unknown.screen = u"ErrorScreen"_s;
        unknown.screenUrl = u"qrc:/Tavirel/"_s + screenFiles().value(unknown.screen);
        unknown.error = u"no route named: "_s + name;
        emit pushRequested(unknown);
        return;
    }
    push(location);
}

void Router::pushToPage(const QString &slug)
{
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
    emit backRequested();
}
