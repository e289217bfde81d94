#include "ui/images.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// Images are fetched again only when the cache has no copy.
class CachePreferringAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        if (op == GetOperation)
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};
} // namespace

ImageSources &ImageSources::instance()
{
    static ImageSources *sources = new ImageSources;
    return *sources;
}

ImageSources *ImageSources::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

ImageSources::Kind ImageSources::kind(const QString &path)
{
    if (path.trimmed().isEmpty())
        return Placeholder;
    if (path.startsWith(u"http"_s))
        return Network;
    return Asset;
}

QUrl ImageSources::resolve(const QString &path)
{
    switch (kind(path)) {
    case Placeholder:
        return {};
    case Network:
        return QUrl(path);
    case Asset:
        break;
    }
    QString name = path;
    if (name.startsWith(u"qrc:"_s))
        return QUrl(name);
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    const QFileInfo info(name);
    const QString svg = info.path() + u'/' + info.completeBaseName() + u".svg"_s;
    if (QFileInfo::exists(u":/"_s + svg))
        name = svg;
    return QUrl(u"qrc:/"_s + name);
}

QUrl ImageSources::placeholder()
{
    return resolve(u"assets/images/placeholder.png"_s);
}

QSize ImageSources::assetSize(const QString &path)
{
    if (kind(path) != Asset)
        return {};
    static QHash<QString, QSize> sizes; // the artwork does not change while the program runs
    const auto known = sizes.constFind(path);
    if (known != sizes.cend())
        return *known;
    const QSize size = QImageReader(u':' + resolve(path).path()).size();
    sizes.insert(path, size);
    return size;
}

QNetworkAccessManager *CachingNetworkAccessManagerFactory::create(QObject *parent)
{
    auto *manager = new CachePreferringAccessManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(cacheDirectory());
    manager->setCache(cache);
    return manager;
}

QString CachingNetworkAccessManagerFactory::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
}

namespace image {
void installImageCache(QQmlEngine &engine)
{
    static CachingNetworkAccessManagerFactory factory; // outlives every engine
    engine.setNetworkAccessManagerFactory(&factory);
}
} // namespace image
