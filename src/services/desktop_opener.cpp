/*
 * Checks a web address and passes it to the desktop's URL handler, through one object that C++ and
 * QML share.
 */
#include "services/desktop_opener.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

DesktopOpener &DesktopOpener::instance()
{
    static DesktopOpener *opener = new DesktopOpener;
    return *opener;
}

DesktopOpener *DesktopOpener::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the shared object and could delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool DesktopOpener::openUrl(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http"_L1 && url.scheme() != "https"_L1) || url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}
