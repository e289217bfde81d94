/*
 * Maps image paths to loadable URLs and sizes, and gives a QML engine network access backed by a
 * disk cache. resolve() and assetSize() both branch on kind(), so they agree on what a path is.
 * The two halves meet only in the engine, which fetches the http addresses from resolve() through
 * the managers that the installed factory makes.
 */
#include "ui/images.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStandardPaths>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Images are fetched again only when the cache has no copy.
class CachePreferringAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    // The incoming request is const, so the cache preference goes on a copy; operations other than
    // GET keep their attributes.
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
    // Without this the engine would own the singleton and delete it at shutdown, leaving
    // instance() with a dangling pointer.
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
    // completeBaseName() cuts only the last suffix: "assets/images/a.b.png" looks for
    // "assets/images/a.b.svg" and keeps the png name when there is no such resource.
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
    // QImageReader wants a ":/" path, not a qrc URL, so "qrc:/assets/x.png" is read as
    // ":/assets/x.png". An invalid size is stored too, so a missing file is tried once.
    const QSize size = QImageReader(u':' + resolve(path).path()).size();
    sizes.insert(path, size);
    return size;
}

QSize ImageSources::decodeSize(qreal width, qreal height, qreal devicePixelRatio)
{
    const qreal ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // At ratio 1.5 a side of 100 gives 150 pixels, then 5 steps of 32, so 160. A side of 64.005 at
    // ratio 1 stays at 64 instead of jumping to 96.
    const auto side = [ratio](qreal logical) {
        // A hair over a step from rounding (a scaled layout) does not take a whole step more.
        const qreal pixels = std::ceil(logical * ratio - 0.01);
        return int(std::ceil(pixels / kDecodeStep)) * kDecodeStep;
    };
    // The form !(x > 0) rejects NaN along with zero and negative sizes.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return {};
    // Beyond any screen: a runaway layout must not ask for a huge decode.
    constexpr qreal kLargest = 16384;
    return {side(std::min(width, kLargest)), side(std::min(height, kLargest))};
}

QNetworkAccessManager *CachingNetworkAccessManagerFactory::create(QObject *parent)
{
    auto *manager = new CachePreferringAccessManager(parent);
    // Each manager owns its own cache object, and they all use the same directory.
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
