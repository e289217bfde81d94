/*
 * Drives a payment status page from one copy of the order. Its texts, tone and icon are computed
 * from that copy when read, so replacing it and emitting orderChanged refreshes them together. A
 * re-check runs as a detached coroutine, with m_rechecking admitting one at a time, and reports a
 * failure or a still unpaid order by toast. Leaving goes through back(), which signals closed
 * before it navigates.
 */
#include "screens/payment/payment_waiting_controller.h"

#include "helpers/common_helper.h"
#include "modules/order/order_repository.h"
#include "routing/router.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "services/event_bus.h"
#include "services/logging.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// An empty getOrder falls back to the order repository; passing a function replaces where
// re-checks get their answer.
PaymentWaitingController::PaymentWaitingController(Order order, QObject *parent, OrderSource getOrder)
    : QObject(parent), m_order(std::move(order)),
      m_getOrder(getOrder ? std::move(getOrder) : OrderSource(order_repository::getOrder))
{}

bool PaymentWaitingController::awaitingPayment() const
{
    return m_order.status == OrderStatus::paying || m_order.status == OrderStatus::pending;
}

QString PaymentWaitingController::title() const
{
    switch (m_order.status) {
    case OrderStatus::success:
        return u"پرداخت انجام شد"_s;
    case OrderStatus::fail:
        return u"پرداخت ناموفق!"_s;
    case OrderStatus::paying:
        return u"در انتظار پرداخت سفارش"_s;
    // A pending order gets no title, though it shares the tone and icon of a paying one.
    case OrderStatus::pending:
        break;
    }
    return {};
}

QString PaymentWaitingController::amountText() const
{
    return common_helper::formatCurrency(m_order.total) + u" تومان"_s;
}

PaymentWaitingController::Tone PaymentWaitingController::tone() const
{
    switch (m_order.status) {
    case OrderStatus::success:
        return Tone::Paid;
    case OrderStatus::fail:
        return Tone::Failed;
    case OrderStatus::paying:
    case OrderStatus::pending:
        break;
    }
    return Tone::Waiting;
}

QString PaymentWaitingController::statusIcon() const
{
    switch (tone()) {
    case Tone::Paid:
        return u"check"_s;
    case Tone::Failed:
        return u"close"_s;
    case Tone::Waiting:
        break;
    }
    return u"payment"_s;
}

void PaymentWaitingController::recheck()
{
    if (m_rechecking)
        return;
    // Set before the task starts, so a second call returns above until runRecheck() clears it.
    m_rechecking = true;
    emit recheckingChanged();
    startDetached(runRecheck(), "order re-check");
}

QCoro::Task<> PaymentWaitingController::runRecheck()
{
    // The page can be destroyed while the request is pending, so after the await its members are
    // reached only once this pointer is checked.
    QPointer<PaymentWaitingController> self(this);
    std::optional<Order> answer;
    QString failure;
    try {
        answer = co_await m_getOrder(m_order.id);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer) {
        // An equal answer emits nothing, so bindings are not re-read without a change.
        if (!(*answer == self->m_order)) {
            self->m_order = *answer;
            emit self->orderChanged();
        }
        // Asked and answered, but nothing to show yet: say so rather than look unchanged.
        if (self->awaitingPayment())
            toast::showToastFail(u"پرداخت این سفارش هنوز انجام نشده است"_s);
    } else {
        qCDebug(lcTavirel).noquote() << u"error in refresh order: "_s + failure;
        toast::showToastFail(failure); // the order shown stays as it was
    }
    self->m_rechecking = false;
    emit self->recheckingChanged();
}

void PaymentWaitingController::back()
{
    // A handler of closed() may delete this object; then neither the navigation nor the restart
    // follows.
    QPointer<PaymentWaitingController> self(this);
    emit closed();
    if (!self)
        return;
    Router::instance().go(u"/dashboard"_s);
    eventBus().post<RestartAppEvent>();
}
