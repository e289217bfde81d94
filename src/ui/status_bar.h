#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The system status bar's colour. Desktop windows have no status bar, so a request is only
// remembered; a platform that has one would apply it here.
class StatusBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool lightIcons READ lightIcons NOTIFY changed)

public:
    static StatusBar &instance();
    static StatusBar *create(QQmlEngine *, QJSEngine *);

    // Light icons in dark mode, dark icons in light mode, as the stored settings say.
    Q_INVOKABLE void changeStatusColor(const QColor &color);

    QColor color() const { return m_color; }
    bool lightIcons() const { return m_lightIcons; }

signals:
    void changed();

private:
    explicit StatusBar(QObject *parent = nullptr) : QObject(parent) {}
    QColor m_color;
    bool m_lightIcons = false;
};

namespace app_widgets {
void changeStatusColor(const QColor &color);
} // namespace app_widgets
