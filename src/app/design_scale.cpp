/*
 * Holds the one window size shared by C++ and QML. Storing a new width or height emits changed(),
 * on which bindings to the scales and width classes re-evaluate.
 */
#include "app/design_scale.h"

#include <QQmlEngine>

DesignScale &DesignScale::instance()
{
    static DesignScale *scale = new DesignScale;
    return *scale;
}

DesignScale *DesignScale::create(QQmlEngine *, QJSEngine *)
{
    // Keeps the QML engine from deleting the instance that C++ also uses.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void DesignScale::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    emit changed();
}

void DesignScale::setWindowHeight(qreal height)
{
    if (qFuzzyCompare(height, m_height))
        return;
    m_height = height;
    emit changed();
}
