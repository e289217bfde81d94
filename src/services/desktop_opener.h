#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Hands addresses and files to the desktop's own applications.
class DesktopOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DesktopOpener &instance();
    static DesktopOpener *create(QQmlEngine *, QJSEngine *);

    // Opens a web address in the external browser. Only absolute http(s) addresses are opened;
    // returns whether the system took it.
    Q_INVOKABLE bool openUrl(const QString &address);

private:
    explicit DesktopOpener(QObject *parent = nullptr) : QObject(parent) {}
};
