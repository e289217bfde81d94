#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The build's identity and the configuration's verdict on it, for views.
class AppInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString versionName READ versionName CONSTANT)
    Q_PROPERTY(QString fullVersion READ fullVersion CONSTANT)

public:
    static AppInfo *create(QQmlEngine *, QJSEngine *);

    static QString versionName();
    static QString fullVersion();
    // Read when asked: the configuration may have been loaded since.
    Q_INVOKABLE static QString appLink();
    Q_INVOKABLE static bool isUpdateApp();

private:
    explicit AppInfo(QObject *parent = nullptr) : QObject(parent) {}
};

// Where a newer build can be had: the server's link when it gave one, else our download page.
QString getAppLink();
