// Links from outside (the command line, the desktop's URL handler, a later start) and locations as
// the router reads them. The first byte picks what is read and whether the server configuration is
// loaded (without it every location leads to the splash screen); the rest is the text.

#include "fuzz_util.h"

#include "app/app_link.h"
#include "modules/config/app_config.h"
#include "routing/router.h"

using app_link::LinkRequest;
using namespace Qt::StringLiterals;

namespace {

bool hasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

void checkLink(const QString &link)
{
    const LinkRequest request = app_link::parseLink(link);
    if (request.kind != LinkRequest::Kind::Navigate)
        return;
    const QString &location = request.location;
    if (!location.startsWith(u'/') || hasControl(location) || location.contains(u"/../"_s) ||
        location.endsWith(u"/.."_s) || location.contains(u'#') || location.contains(u'\\'))
        fuzz::fail("a link led to a location outside the route table's form");
    // The canonical location is itself a link to the same place (unless encoding made it longer
    // than a link may be: it is only ever used inside the application).
    const QString canonical = u"tavirel://"_s + location;
    if (canonical.toUtf8().size() <= app_link::kMaxLinkBytes && app_link::parseLink(canonical) != request)
        fuzz::fail("a link's canonical location is not stable");
    (void)Router::resolve(location);
}

void checkLocation(const QString &location)
{
    const ResolvedRoute route = Router::resolve(location);
    if (route.screen.isEmpty() || route.screenUrl.isEmpty() || !route.path.startsWith(u'/'))
        fuzz::fail("a location resolved to no screen");
    (void)Router::isGuarded(route.path);
    (void)Router::routeFor(route.path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const AppConfig loaded = [] {
        AppConfig config;
        config.buildNumber = 1;
        return config;
    }();
    app_config::setApp(data[0] & 2 ? loaded : AppConfig{});
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));
    if (data[0] & 1)
        checkLocation(text);
    else
        checkLink(text);
    return 0;
}
