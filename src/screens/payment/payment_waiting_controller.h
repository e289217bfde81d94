#pragma once

#include "modules/order/order.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The page shown while the user pays in the browser: the order as the service last told it, and
// the re-check that asks the service again. Only the service's answer decides what is shown as
// paid; the page never checks by itself.
class PaymentWaitingController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the cart screen with its order")
    Q_PROPERTY(Order order READ order NOTIFY orderChanged)
    Q_PROPERTY(bool rechecking READ rechecking NOTIFY recheckingChanged)
    Q_PROPERTY(bool showHint READ awaitingPayment NOTIFY orderChanged)
    Q_PROPERTY(bool canRecheck READ awaitingPayment NOTIFY orderChanged)
    Q_PROPERTY(bool showHome READ showHome NOTIFY orderChanged)
    Q_PROPERTY(QString title READ title NOTIFY orderChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY orderChanged)
    Q_PROPERTY(Tone tone READ tone NOTIFY orderChanged)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY orderChanged)

public:
    // How the status is drawn: green for paid, red for failed, the primary colour otherwise.
    enum class Tone { Waiting, Paid, Failed };
    Q_ENUM(Tone)

    using OrderSource = std::function<QCoro::Task<Order>(qint64)>;

    explicit PaymentWaitingController(Order order, QObject *parent = nullptr, OrderSource getOrder = {});

    const Order &order() const { return m_order; }
    bool rechecking() const { return m_rechecking; }
    // Paying, or not yet known: the user is asked to re-check after paying.
    bool awaitingPayment() const;
    bool showHome() const { return m_order.status != OrderStatus::paying; }
    QString title() const;
    QString amountText() const;
    Tone tone() const;
    // The icon on the status circle: a check mark, a cross, or a payment card.
    QString statusIcon() const;

    Q_INVOKABLE void recheck();
    // Close and "صفحه اصلی": home, then the application's restart.
    Q_INVOKABLE void back();

signals:
    void orderChanged();
    // The page was left (close or "صفحه اصلی").
    void closed();
    void recheckingChanged();

private:
    QCoro::Task<> runRecheck();

    Order m_order;
    OrderSource m_getOrder;
    bool m_rechecking = false;
};
