#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Scales sizes given on the 360 × 690 design canvas to the window, and tells which width class
// the window is in. The root view feeds it the window size; views scale a design size by
// multiplying it with a scale property, so that their bindings follow the window.
class DesignScale : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(qreal windowHeight READ windowHeight WRITE setWindowHeight NOTIFY changed)
    Q_PROPERTY(qreal scaleWidth READ scaleWidth NOTIFY changed)
    Q_PROPERTY(qreal scaleHeight READ scaleHeight NOTIFY changed)
    Q_PROPERTY(qreal scaleText READ scaleText NOTIFY changed)
    Q_PROPERTY(bool isLarge READ isLarge NOTIFY changed)
    Q_PROPERTY(bool isXLarge READ isXLarge NOTIFY changed)
    Q_PROPERTY(bool isXXLarge READ isXXLarge NOTIFY changed)

public:
    static constexpr qreal kDesignWidth = 360;
    static constexpr qreal kDesignHeight = 690;
    static constexpr qreal kMinHeight = 700;
    static constexpr qreal kLarge = 720;
    static constexpr qreal kXLarge = 1350;
    static constexpr qreal kXXLarge = 1620;

    static DesignScale &instance();
    static DesignScale *create(QQmlEngine *, QJSEngine *);

    qreal windowWidth() const { return m_width; }
    qreal windowHeight() const { return m_height; }
    void setWindowWidth(qreal width);
    void setWindowHeight(qreal height);

    qreal scaleWidth() const { return m_width / kDesignWidth; }
    qreal scaleHeight() const { return qMax(m_height, kMinHeight) / kDesignHeight; }
    qreal scaleText() const { return qMin(scaleWidth(), scaleHeight()); }
    bool isLarge() const { return m_width >= kLarge; }
    bool isXLarge() const { return m_width >= kXLarge; }
    bool isXXLarge() const { return m_width >= kXXLarge; }

    // Design units to window units: horizontally, vertically, and for scaled text. C++ only: a
    // QML binding that called them would not learn of a resize, so QML multiplies by the
    // scaleWidth, scaleHeight and scaleText properties instead (`40 * DesignScale.scaleHeight`).
    qreal w(qreal units) const { return units * scaleWidth(); }
    qreal h(qreal units) const { return units * scaleHeight(); }
    qreal sp(qreal units) const { return units * scaleText(); }

signals:
    void changed();

private:
    explicit DesignScale(QObject *parent = nullptr) : QObject(parent) {}
    qreal m_width = kDesignWidth;
    qreal m_height = kDesignHeight;
};
