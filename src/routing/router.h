#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

// Where a location leads once the guard and the redirect routes have had their say.
struct ResolvedRoute
{
    Q_GADGET
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString screen MEMBER screen)
    Q_PROPERTY(QString screenUrl MEMBER screenUrl)
    Q_PROPERTY(QVariantMap arguments MEMBER arguments)
    Q_PROPERTY(QString error MEMBER error)
    Q_PROPERTY(bool isHome READ isHome)

public:
    QString location;      // the final location, path and query
    QString path;          // its path
    QString name;          // the route's name; empty for unnamed routes
    QString screen;        // the screen type, e.g. "LoginScreen"; "ErrorScreen" when nothing matched
    QString screenUrl;     // the QML file that shows it
    QVariantMap arguments; // path parameters and the route's query parameters, all text
    QString error;         // the routing error, for ErrorScreen

    bool isHome() const { return screen == QStringLiteral("HomeScreen"); }
    bool operator==(const ResolvedRoute &) const = default;
};

// What a route shows: a screen type and the QML file below qrc:/Tavirel/ that draws it.
struct RouteView
{
    QString screen; // e.g. "LoginScreen"
    QString file;   // e.g. "screens/auth/LoginScreen.qml"

    bool isBuilt() const { return !file.isEmpty(); }
    // The URL the navigator loads.
    QString url() const;
    bool operator==(const RouteView &) const = default;
};

// One row of the route table. A row leads to a view, or redirects, or neither: a guarded location
// that no route serves (signed in, it ends on the error screen).
struct RouteRow
{
    struct Target
    {
        std::optional<RouteView> view;
        QString redirectTo;
    };

    QString pattern;            // "/product/:slug"; a ":" segment takes any one segment
    QString name;               // for locationOf; empty for unnamed rows
    bool guarded = false;       // the location needs a signed-in user
    Target target;              // the view, or where a redirect row sends its location
    QStringList queryArgs = {}; // query parameters handed to the screen
};

// Maps locations to screens, guarded by one redirect rule, and tells the navigator what to show.
// Screens navigate by location or by route name; the QML navigator turns the signals into pages.
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString initialLocation READ initialLocation CONSTANT)

public:
    static Router &instance();
    static Router *create(QQmlEngine *, QJSEngine *);

    // "/splash", or what the start asked for (e.g. "/splash?from=%2Fleaderboard"); set before the
    // root view loads.
    static QString initialLocation();
    static void setInitialLocation(const QString &location);

    // The guard alone: where a path must go instead, or nothing to keep it.
    static std::optional<QString> guard(const QString &path);
    // Runs the guard and the redirect routes until the location is stable, then matches it.
    Q_INVOKABLE static ResolvedRoute resolve(const QString &location);
    // The location of a named route, or empty when there is no such route.
    Q_INVOKABLE static QString locationOf(const QString &name, const QVariantMap &params = {},
                                          const QVariantMap &query = {});
    // Whether a path is one that needs a signed-in user.
    static bool isGuarded(const QString &path);
    // Every row, in match order.
    static const QList<RouteRow> &routeTable();
    // The row that serves a path as resolve() matches it (a view or a redirect), or null.
    static const RouteRow *routeFor(const QString &path);

    Q_INVOKABLE void go(const QString &location);
    Q_INVOKABLE void push(const QString &location);
    Q_INVOKABLE void pushNamed(const QString &name, const QVariantMap &params = {},
                               const QVariantMap &query = {});
    // The error screen with that text, on top of the current screen.
    void pushError(const QString &error);
    // The static pages, on top of the current screen.
    Q_INVOKABLE void pushToPage(const QString &slug);
    Q_INVOKABLE void openTermsPage();
    Q_INVOKABLE void openPrivacyPage();
    // The system back action; the navigator lets the shown screen intercept it first.
    Q_INVOKABLE void back();

signals:
    void goRequested(const ResolvedRoute &route);
    void pushRequested(const ResolvedRoute &route);
    void backRequested();

private:
    explicit Router(QObject *parent = nullptr) : QObject(parent) {}
};
