#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The three text styles of the screens. An empty family means the theme's font. Colours are
// not part of a QFont; the text items that use these styles take the theme's text colour.
class Typography : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static Typography &instance();
    static Typography *create(QQmlEngine *, QJSEngine *);

    // Size 16, bold.
    Q_INVOKABLE static QFont boldTypographyStyle(qreal size = 16, const QString &fontFamily = {},
                                                 qreal letterSpacing = 0);
    // Size 16, regular.
    Q_INVOKABLE static QFont primaryTypographyStyle(qreal size = 16, const QString &fontFamily = {},
                                                    bool italic = false);
    // Size 14, regular.
    Q_INVOKABLE static QFont secondaryTypographyStyle(qreal size = 14, bool underline = false,
                                                      bool lineThrough = false, qreal letterSpacing = 0);

private:
    explicit Typography(QObject *parent = nullptr) : QObject(parent) {}
};
