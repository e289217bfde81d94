#pragma once

#include "modules/test/test_records.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// What the two question bookmark controls do on a tap: flip the bookmark on the service through
// the signed-in user's outbox (kept until the service has it) and give back the new state at once.
// With nobody signed in it is sent once without waiting, and a failure is only written to the
// debug log under the control's name.
class TestFavorite : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Control { Button, Tile };
    Q_ENUM(Control)

    static TestFavorite &instance();
    static TestFavorite *create(QQmlEngine *, QJSEngine *);

    // The new bookmark state: the negation of the question's (absent counts as not bookmarked).
    Q_INVOKABLE bool toggle(const Test &test, Control control = Button);

private:
    explicit TestFavorite(QObject *parent = nullptr) : QObject(parent) {}
};
