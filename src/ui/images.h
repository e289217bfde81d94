#pragma once

#include <QObject>
#include <QQmlNetworkAccessManagerFactory>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Where an image path used by screens and the service points to.
class ImageSources : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl placeholder READ placeholder CONSTANT)

public:
    enum Kind { Placeholder, Network, Asset };
    Q_ENUM(Kind)

    static ImageSources &instance();
    static ImageSources *create(QQmlEngine *, QJSEngine *);

    // Empty: the placeholder; starting with "http": the network; anything else: an asset.
    Q_INVOKABLE static Kind kind(const QString &path);
    // The URL to load: the network address, or the asset in our resources. Assets are named as
    // "assets/images/<name>.<ext>"; our artwork is drawn as SVG, which takes the place of any
    // raster file of the same name. Empty for the placeholder kind.
    Q_INVOKABLE static QUrl resolve(const QString &path);
    static QUrl placeholder();
    // The natural size of an asset (an SVG's own width and height); invalid when unknown.
    Q_INVOKABLE static QSize assetSize(const QString &path);
    // The size in device pixels to decode a network image drawn in a box of `width` x `height`
    // logical pixels: times the device pixel ratio, each side rounded up to a whole step, so the
    // decoded image is never smaller than what is drawn and a growing box decodes again only once
    // per step. Invalid while the box is empty.
    Q_INVOKABLE static QSize decodeSize(qreal width, qreal height, qreal devicePixelRatio);
    static constexpr int kDecodeStep = 32;

private:
    explicit ImageSources(QObject *parent = nullptr) : QObject(parent) {}
};

// Network images go through a disk cache in the user's cache folder and are taken from it
// without asking the server again while it holds them.
class CachingNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
    static QString cacheDirectory();
};

namespace image {
// Gives the engine the caching network access; call before loading any QML.
void installImageCache(QQmlEngine &engine);
} // namespace image
