#include "app/app_link.h"

#include "modules/config/app_config.h"
#include "routing/router.h"
#include "services/logging.h"

#include <QQmlApplicationEngine>
#include <QUrl>
#include <QUrlQuery>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace app_link {

namespace {

const QString kScheme = u"tavirel://"_s;
constexpr qsizetype kShownChars = 80;

// Format characters count too: they are invisible and can reorder the text around them. The
// replacement character marks input that did not decode.
bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
               c == QChar::ReplacementCharacter;
    });
}

// A short, printable form of an untrusted link for the error screen.
QString shown(const QString &link)
{
    QString text = link.left(kShownChars);
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    }
    return link.size() > kShownChars ? text + u'…' : text;
}

LinkRequest refused(const QString &why, const QString &link)
{
    LinkRequest request;
    request.kind = LinkRequest::Kind::Refused;
    request.error = link.isEmpty() ? why : why + u": "_s + shown(link);
    return request;
}

// One path segment as the router will see it, or empty when it is not allowed.
QString canonicalSegment(QStringView raw)
{
    if (raw.isEmpty() || hasControl(raw) || raw.contains(u'\\') || raw.contains(u' '))
        return {};
    // The checks are repeated on the decoded text: "%2F" passes as raw text but would become a
    // slash and add a segment.
    const QString decoded = QUrl::fromPercentEncoding(raw.toUtf8());
    if (decoded.isEmpty() || decoded == "."_L1 || decoded == ".."_L1 || decoded.contains(u'/') ||
        decoded.contains(u'\\') || hasControl(decoded))
        return {};
    // Decoding and encoding again leaves one spelling, so "%61b" and "ab" both give "ab".
    return QString::fromLatin1(QUrl::toPercentEncoding(decoded));
}

} // namespace

LinkRequest parseLink(const QString &link)
{
    if (link.isEmpty())
        return {};
    // The limit is in UTF-8 bytes, not characters, and the error does not quote the link.
    if (link.toUtf8().size() > kMaxLinkBytes)
        return refused(u"link too long"_s, {});
    if (!link.startsWith(kScheme, Qt::CaseInsensitive))
        return refused(u"not an application link"_s, link);
    QString rest = link.mid(kScheme.size());
    // "tavirel:///x" and "tavirel://x" are the same place, as for links inside the app.
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    if (rest.contains(u'#'))
        return refused(u"links into the application have no fragment"_s, link);
    const qsizetype queryAt = rest.indexOf(u'?');
    QString pathPart = queryAt < 0 ? rest : rest.left(queryAt);
    const QString queryPart = queryAt < 0 ? QString() : rest.mid(queryAt + 1);
    // Drops one slash only; "a//" still ends in an empty segment and is refused below.
    if (pathPart.endsWith(u'/'))
        pathPart.chop(1);
    if (pathPart.isEmpty()) {
        if (!queryPart.isEmpty())
            return refused(u"no location"_s, link);
        return {};
    }

    QString path;
    for (const QStringView raw : QStringView(pathPart).split(u'/')) {
        const QString segment = canonicalSegment(raw);
        if (segment.isEmpty())
            return refused(u"not a location"_s, link);
        path += u'/' + segment;
    }

    LinkRequest request;
    request.kind = LinkRequest::Kind::Navigate;
    request.location = path;
    const RouteRow *row = Router::routeFor(path);
    // A path without a route keeps its location but loses its query.
    if (!row || queryPart.isEmpty() || hasControl(queryPart))
        return request;
    // Only the arguments the route hands to its screen, in the route's order.
    const QUrlQuery given(queryPart);
    QUrlQuery kept;
    for (const QString &key : row->queryArgs) {
        if (!given.hasQueryItem(key))
            continue;
        // The value is decoded, checked and encoded again, so an "&" inside it stays "%26" and
        // cannot start another argument.
        const QString value = given.queryItemValue(key, QUrl::FullyDecoded);
        if (hasControl(value))
            return refused(u"not a location"_s, link);
        kept.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    if (!kept.isEmpty())
        request.location += u'?' + kept.toString(QUrl::FullyEncoded);
    return request;
}

namespace {

// The error screen once the splash has handed over to its destination (at once when it has).
void pushErrorAfterSplash(const QString &error)
{
    Router &router = Router::instance();
    if (!app_config::app().isMissing()) {
        router.pushError(error);
        return;
    }
    // The handler must disconnect itself, but the connection exists only after connect() returns;
    // the shared pointer lets it read the value later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        &router, &Router::goRequested, &router, [connection, error](const ResolvedRoute &route) {
            if (route.screen == "SplashScreen"_L1)
                return;
            QObject::disconnect(*connection);
            // After the navigator has shown the splash's destination.
            QMetaObject::invokeMethod(
                &Router::instance(), [error] { Router::instance().pushError(error); }, Qt::QueuedConnection);
        });
}

void raise(QWindow *window)
{
    if (!window)
        return;
    // Clears only the minimized flag, so a maximized window stays maximized.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

} // namespace

void openAtStart(const QString &link)
{
    const LinkRequest request = parseLink(link);
    switch (request.kind) {
    case LinkRequest::Kind::Raise:
        break;
    case LinkRequest::Kind::Navigate: {
        QUrlQuery query;
        // Encoded as a whole, so the location's own "?" and "&" stay inside "from": "/a?b=1"
        // travels as "%2Fa%3Fb%3D1".
        query.addQueryItem(u"from"_s, QString::fromLatin1(QUrl::toPercentEncoding(request.location)));
        Router::setInitialLocation(u"/splash?"_s + query.toString(QUrl::FullyEncoded));
        break;
    }
    case LinkRequest::Kind::Refused:
        pushErrorAfterSplash(request.error);
        break;
    }
}

void open(const QString &link, QWindow *window)
{
    const LinkRequest request = parseLink(link);
    // The window comes forward whatever the link holds, which leaves nothing to do for Raise.
    raise(window);
    switch (request.kind) {
    case LinkRequest::Kind::Raise:
        break;
    case LinkRequest::Kind::Navigate: {
        // Home and the splash are gone to; other screens are pushed on top of the current one.
        const ResolvedRoute target = Router::resolve(request.location);
        if (target.isHome() || target.screen == "SplashScreen"_L1)
            Router::instance().go(request.location);
        else
            Router::instance().push(request.location);
        break;
    }
    case LinkRequest::Kind::Refused:
        qCDebug(lcTavirel) << "refused a link handed over";
        pushErrorAfterSplash(request.error);
        break;
    }
}

void openHandedOver(const QString &link, QQmlApplicationEngine &engine)
{
    // value(0) gives null when nothing is loaded yet, where at(0) would be out of range.
    QWindow *window = qobject_cast<QWindow *>(engine.rootObjects().value(0));
    if (window)
        open(link, window);
    else
        openAtStart(link);
}

} // namespace app_link
