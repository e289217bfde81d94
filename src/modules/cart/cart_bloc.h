#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// What the home shell needs of the cart: how many items it holds, whether it is busy, and the
// last failure to tell the user about.
struct CartState
{
    int total = 0;
    bool loading = false;
    QString message;

    bool operator==(const CartState &) const = default;
};

// The one cart controller of the application. A state equal to the current one is not published.
class CartBloc : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int total READ total NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)

public:
    static CartBloc &instance();
    static CartBloc *create(QQmlEngine *, QJSEngine *);

    const CartState &state() const { return m_state; }
    int total() const { return m_state.total; }
    bool loading() const { return m_state.loading; }
    const QString &message() const { return m_state.message; }
    void publish(const CartState &state);

signals:
    void stateChanged();

private:
    explicit CartBloc(QObject *parent = nullptr) : QObject(parent) {}
    CartState m_state;
};
