/*
 * Presents the shared CartBloc as texts and flags for the cart screen and runs the payment as a
 * detached coroutine. The controller keeps no copy of the cart: its getters read the bloc afresh,
 * and a bloc state change tells the view to read them again. pay() checks the guards and raises
 * m_paying; runPay() then does the checkout, the address check and the hand-off to the browser.
 * The flag comes down when one of those steps fails, or once the waiting page reports closed.
 */
#include "screens/cart/cart_controller.h"

#include "helpers/common_helper.h"
#include "modules/cart/cart_bloc.h"
#include "modules/cart/cart_repository.h"
#include "modules/order/payment_url.h"
#include "screens/payment/payment_waiting_controller.h"
#include "services/app_exception.h"
#include "services/desktop_opener.h"
#include "services/detached_task.h"
#include "services/logging.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

CartController::Backend CartController::Backend::standard()
{
    // FullyEncoded keeps special and non-ASCII characters percent-encoded, so the opener gets the
    // address in its encoded form, not a display form.
    return {cart_repository::cartCheckout, [](const QUrl &url) {
                return DesktopOpener::instance().openUrl(url.toString(QUrl::FullyEncoded));
            }};
}

CartController::CartController(QObject *parent) : CartController(Backend::standard(), parent) {}

CartController::CartController(Backend backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend))
{
    // canPay() depends on the bloc's loading flag and total as well as on m_paying, so a cart
    // change must announce it too; setPaying() announces the other half.
    connect(&CartBloc::instance(), &CartBloc::stateChanged, this, [this] {
        emit cartChanged();
        emit canPayChanged();
    });
}

bool CartController::canPay() const
{
    const CartBloc &bloc = CartBloc::instance();
    return !m_paying && !bloc.loading() && bloc.total() > 0;
}

QString CartController::priceText(qint64 price)
{
    return common_helper::formatCurrency(price) + u" تومان"_s;
}

QString CartController::totalRegularText() const
{
    return priceText(CartBloc::instance().cart().totalRegularPrice);
}

bool CartController::hasDiscount() const
{
    return CartBloc::instance().cart().totalDiscount >= 1;
}

QString CartController::discountText() const
{
    // A discount of 5000 gives a minus sign followed by its price text; below 1 a lone dash stands
    // in for the amount.
    return hasDiscount() ? u"-"_s + priceText(CartBloc::instance().cart().totalDiscount) : u"-"_s;
}

QString CartController::totalPriceText() const
{
    return priceText(CartBloc::instance().cart().totalPrice);
}

CartController::Display CartController::display() const
{
    const CartBloc &bloc = CartBloc::instance();
    // Lines win over an error: when a read fails while lines are still held, they stay on screen,
    // and the error view appears only for a cart without lines.
    if (!bloc.cart().data.isEmpty())
        return Display::Lines;
    return bloc.loadError().isEmpty() ? Display::Empty : Display::Error;
}

void CartController::removeLine(qint64 productId)
{
    CartBloc::instance().removed(productId);
}

void CartController::askClear()
{
    // Keeps a second tap from stacking another dialog on the open one; the flag falls when the
    // answer arrives.
    if (m_asking)
        return;
    m_asking = true;
    // The controller comes in as a parameter, not a capture: parameters are copied into the
    // coroutine frame, while captures live in the lambda object, which is gone once askClear()
    // returns and the dialog is still open.
    auto ask = [](QPointer<CartController> self) -> QCoro::Task<> {
        const std::optional<bool> answer =
            co_await dialog::showAppConfirmDialog(u"آیا میخواهید سبد خرید خالی شود؟"_s, u"بله"_s, u"خیر"_s);
        // The screen may be left while the question is open; then the answer is dropped and the
        // cart is not emptied.
        if (!self)
            co_return;
        self->m_asking = false;
        // A dialog that ends without an answer counts as no.
        if (answer.value_or(false))
            CartBloc::instance().emptied();
    };
    startDetached(ask(this), "cart clear question");
}

void CartController::retry()
{
    CartBloc::instance().started();
}

void CartController::setPaying(bool paying)
{
    if (paying == m_paying)
        return;
    m_paying = paying;
    emit payingChanged();
    emit canPayChanged();
}

void CartController::pay()
{
    if (!canPay())
        return; // nothing to pay, the cart is changing, or a payment is open
    const QList<CartProduct> doubled = CartBloc::instance().cart().doubledLines();
    if (!doubled.isEmpty()) {
        // The service kept a lesson beside the collection that holds it: never charge it twice.
        toast::showToastFail(
            u"«"_s + doubled.first().title() +
            u"» در مجموعه‌ای از همین سبد هست؛ پیش از پرداخت آن را از سبد بردارید"_s);
        return;
    }
    // Raised before the coroutine starts, so a second tap during the checkout already fails
    // canPay().
    setPaying(true);
    startDetached(runPay(), "pay");
}

QCoro::Task<> CartController::runPay()
{
    // The coroutine does not keep its controller alive, so members may be touched after the
    // co_await only once self is found non-null.
    QPointer<CartController> self(this);
    std::optional<CartCheckout> checkout;
    QString failure;
    try {
        checkout = co_await m_backend.cartCheckout();
    } catch (...) {
        // Only the text is kept here, because the check for a destroyed controller has to come
        // first. The empty checkout, not the text, marks the failure below.
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!checkout) {
        qCDebug(lcTavirel).noquote() << u"error in pay cart screen "_s + failure;
        toast::showToastFail(failure);
        self->setPaying(false);
        co_return;
    }
    const std::optional<QUrl> page = payment_url::checkedPaymentUrl(checkout->url);
    if (!page) {
        // Only the host may be written down: the address carries the order's payment key.
        qCDebug(lcTavirel).noquote() << u"error in pay cart screen: payment page refused, host "_s +
                                            QUrl(checkout->url).host();
        toast::showToastFail(u"صفحه پرداخت باز نشد"_s);
        self->setPaying(false);
        co_return;
    }
    if (!self->m_backend.openPaymentPage(*page)) {
        qCDebug(lcTavirel).noquote() << u"error in pay cart screen: no browser took the page"_s;
        toast::showToastFail(u"صفحه پرداخت باز نشد"_s);
        self->setPaying(false);
        co_return;
    }
    // Handed over: the service still holds the cart until the order is paid.
    CartBloc::instance().started();
    // The payment stays open, and no second checkout can start, until the waiting page is left.
    self->m_waiting = new PaymentWaitingController(checkout->data, self);
    // The controller is the connection's context object, so the connection ends with it and the
    // raw pointer in the lambda is not used afterwards.
    connect(self->m_waiting, &PaymentWaitingController::closed, self.data(),
            [cart = self.data()] { cart->setPaying(false); });
    emit self->waitingChanged();
}

bool CartController::handleBack()
{
    // Until a waiting page has been made, back is left to the navigator, even while the checkout
    // is still running.
    if (!m_waiting)
        return false;
    m_waiting->back();
    return true;
}
