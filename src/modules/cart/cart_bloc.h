#pragma once

#include "modules/cart/cart.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>

class QQmlEngine;
class QJSEngine;

// The one cart controller of the application. The cart lives on the service: every change is
// sent there and the whole cart is read back; what is shown is always a cart the service answered.
//
// Events run one at a time, in the order they came: `loading` is true from the moment one is
// waiting until the last has finished. An add for a product the cart already covers, or a remove
// for one it no longer holds, is dropped when its turn comes, so two quick taps make one change.
// clear() (sign-out) is the exception: it forgets the cart at once, drops the waiting events and
// makes the running one's answer stale, so the previous account's cart never comes back.
// A failure is reported once through failed(); the state keeps the cart it had.
class CartBloc : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Cart cart READ cart NOTIFY stateChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    // The products whose add or remove is waiting or running; their buttons show the work.
    Q_PROPERTY(QVariantList pending READ pendingIds NOTIFY pendingChanged)

public:
    // What the cart toggle of a product does.
    enum class Toggle { Add, Remove, Included };
    Q_ENUM(Toggle)

    struct Backend
    {
        std::function<QCoro::Task<Cart>()> getCart;
        std::function<QCoro::Task<bool>(qint64)> addItemCart;
        std::function<QCoro::Task<bool>(qint64)> removeItemCart;

        static Backend standard();
    };

    // A controller in the initial state (the empty cart, loading) that has not started yet.
    explicit CartBloc(Backend backend, QObject *parent = nullptr);

    // The application's controller; created on first use, when it starts reading the cart.
    static CartBloc &instance();
    static CartBloc *create(QQmlEngine *, QJSEngine *);

    const CartState &state() const { return m_state; }
    const Cart &cart() const { return m_state.cart; }
    qint64 total() const { return m_state.cart.total; }
    bool loading() const { return m_state.loading; }
    // The text of a failed read of the cart, until a read succeeds; empty otherwise.
    const QString &loadError() const { return m_loadError; }
    Q_INVOKABLE bool isPending(qint64 productId) const { return m_pending.contains(productId); }
    QVariantList pendingIds() const;

    void add(const CartEvent &event);
    Q_INVOKABLE void started() { add(CartEvent::started()); }
    Q_INVOKABLE void added(const Product &item) { add(CartEvent::added(item)); }
    Q_INVOKABLE void removed(qint64 productId) { add(CartEvent::removed(productId)); }
    Q_INVOKABLE void clear() { add(CartEvent::clear()); }
    Q_INVOKABLE void emptied() { add(CartEvent::emptied()); }
    // Reads the cart unless it was read (or is being read) since creation or the last clear().
    Q_INVOKABLE void ensureStarted();

    Q_INVOKABLE Toggle toggleOf(qint64 productId) const;
    // The cart button of a product: a covered product only gets the toast; otherwise it leaves
    // the cart or goes into it.
    Q_INVOKABLE void toggle(const Product &product);

    // Sets the state directly; for views under test.
    void publish(const CartState &state);

signals:
    void stateChanged();
    // Once per failed event, with the failure's text.
    void failed(const QString &message);
    void pendingChanged();

private:
    QCoro::Task<> drain();
    QCoro::Task<> handle(CartEvent event, quint64 epoch);
    QCoro::Task<> _onCartStarted(quint64 epoch);
    QCoro::Task<> _onCartItemAdded(Product item, quint64 epoch);
    QCoro::Task<> _onCartItemRemoved(qint64 productId, quint64 epoch);
    QCoro::Task<> _onCartItemsEmptied(quint64 epoch);
    void _onCartClear();
    void finish(const Cart &cart, std::optional<QString> failure);
    void fail(QLatin1StringView handler, std::exception_ptr error);
    void setPending(const QList<qint64> &pending);

    Backend m_backend;
    CartState m_state = CartState::initial();
    QString m_loadError;
    std::deque<CartEvent> m_queue;
    QList<qint64> m_pending; // one entry per waiting or running add/remove
    bool m_running = false;
    bool m_started = false;
    quint64 m_epoch = 0;
};
