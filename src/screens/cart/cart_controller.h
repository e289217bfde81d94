#pragma once

#include "modules/order/order.h"
#include "screens/payment/payment_waiting_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The cart screen: the totals as text, the clear question, and the payment. Paying checks the
// service's cart out once, hands the payment page to the browser and then shows the waiting page
// with the order; a checkout that fails, or a page that cannot be handed over, shows the failure
// and leaves the cart as it is. The cart is read again only after the hand-off. The screen is
// paying from the tap until the waiting page is left, so a second checkout (which would cancel
// the order being paid) cannot start meanwhile. A cart that holds a lesson twice (its own line
// and inside a collection line) is not checked out.
class CartController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool paying READ paying NOTIFY payingChanged)
    Q_PROPERTY(bool canPay READ canPay NOTIFY canPayChanged)
    Q_PROPERTY(QString totalRegularText READ totalRegularText NOTIFY cartChanged)
    Q_PROPERTY(QString discountText READ discountText NOTIFY cartChanged)
    Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY cartChanged)
    Q_PROPERTY(QString totalPriceText READ totalPriceText NOTIFY cartChanged)
    Q_PROPERTY(Display display READ display NOTIFY cartChanged)
    Q_PROPERTY(PaymentWaitingController *waiting READ waiting NOTIFY waitingChanged)

public:
    // The lines, the error view of a failed read (with retry), or the empty view.
    enum class Display { Lines, Error, Empty };
    Q_ENUM(Display)

    struct Backend
    {
        std::function<QCoro::Task<CartCheckout>()> cartCheckout;
        // Hands the checked address to the browser; whether the system took it.
        std::function<bool(const QUrl &)> openPaymentPage;

        static Backend standard();
    };

    explicit CartController(QObject *parent = nullptr);
    CartController(Backend backend, QObject *parent = nullptr);

    bool paying() const { return m_paying; }
    bool canPay() const;
    QString totalRegularText() const;
    QString discountText() const;
    bool hasDiscount() const;
    QString totalPriceText() const;
    Display display() const;
    PaymentWaitingController *waiting() const { return m_waiting; }

    Q_INVOKABLE static QString priceText(qint64 price);
    Q_INVOKABLE void removeLine(qint64 productId);
    // Asks first; only "بله" empties the cart on the service.
    Q_INVOKABLE void askClear();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void pay();
    // Back on the screen: the waiting page's back action while it is shown. False to let the
    // navigator go back.
    Q_INVOKABLE bool handleBack();

signals:
    void payingChanged();
    void canPayChanged();
    void cartChanged();
    void waitingChanged();

private:
    QCoro::Task<> runPay();
    void setPaying(bool paying);

    Backend m_backend;
    bool m_paying = false;
    bool m_asking = false;
    PaymentWaitingController *m_waiting = nullptr;
};
