#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The addresses the mpv installation dialog shows; settings of the build.
class MpvInstallInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString installPage READ installPage CONSTANT)
    Q_PROPERTY(QString aurPage READ aurPage CONSTANT)
    Q_PROPERTY(QString snapPage READ snapPage CONSTANT)

public:
    using QObject::QObject;
    static QString installPage();
    static QString aurPage();
    static QString snapPage();
};
