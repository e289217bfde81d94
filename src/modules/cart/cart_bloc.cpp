/*
 * Applies cart changes on the service one at a time and publishes each outcome as one state.
 * Events wait in a queue that a single drain() coroutine works off; a handler sends its change and
 * then reads the whole cart back, so the cart shown is the service's answer, not a local guess.
 * Clearing skips the queue and raises m_epoch. After each wait a handler checks that the object
 * still exists and that the epoch is the one it started with, so an answer for the previous
 * account is dropped.
 */
#include "modules/cart/cart_bloc.h"

#include "modules/cart/cart_repository.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "services/logging.h"
#include "ui/toasts.h"

#include <QPointer>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

CartBloc::Backend CartBloc::Backend::standard()
{
    return {cart_repository::getCart, cart_repository::addItemCart, cart_repository::removeItemCart};
}

CartBloc::CartBloc(Backend backend, QObject *parent) : QObject(parent), m_backend(std::move(backend)) {}

CartBloc &CartBloc::instance()
{
    static CartBloc *bloc = nullptr; // lives as long as the application
    if (!bloc) {
        // The pointer is set before loading starts, so a call to instance() made during the start
        // finds this object instead of creating another.
        bloc = new CartBloc(Backend::standard());
        bloc->ensureStarted();
    }
    return *bloc;
}

CartBloc *CartBloc::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine could take ownership and delete an object that C++ callers still
    // hold by reference.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void CartBloc::publish(const CartState &state)
{
    if (state == m_state)
        return;
    // The state is replaced before the signal, so listeners that read it back see the new one.
    m_state = state;
    emit stateChanged();
}

namespace {

// The product an add or remove is about; 0 for the other events.
qint64 productOf(const CartEvent &event)
{
    if (const auto *added = std::get_if<cart_events::CartItemAdded>(&event.payload))
        return added->item.id;
    if (const auto *removed = std::get_if<cart_events::CartItemRemoved>(&event.payload))
        return removed->productId;
    return 0;
}

} // namespace

QVariantList CartBloc::pendingIds() const
{
    // m_pending may hold an id once per waiting event, while the outside sees it once: [7, 7, 3]
    // gives [7, 3].
    QVariantList ids;
    for (qint64 id : m_pending)
        if (!ids.contains(id))
            ids << id;
    return ids;
}

void CartBloc::setPending(const QList<qint64> &pending)
{
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit pendingChanged();
}

void CartBloc::add(const CartEvent &event)
{
    qCDebug(lcTavirel).noquote() << u"CartBloc "_s + event.toString();
    if (std::holds_alternative<cart_events::CartItemClear>(event.payload)) {
        _onCartClear();
        return;
    }
    // Set when the load is queued, not when it is answered, so ensureStarted() called again
    // meanwhile adds no second load. A failed load leaves it set; trying again takes another
    // started event.
    if (std::holds_alternative<cart_events::CartStarted>(event.payload))
        m_started = true;
    m_queue.push_back(event);
    // The id is marked before drain() can run. A handler with nothing to do finishes without
    // waiting, and a mark set after that would never be removed.
    if (const qint64 id = productOf(event))
        setPending(m_pending + QList<qint64>{id});
    // The coroutine runs at once up to its first real wait. If one is already running it will
    // reach the new event by itself, so only the busy state is shown here.
    if (!m_running)
        startDetached(drain(), "CartBloc");
    else
        publish({m_state.cart, true, std::nullopt});
}

void CartBloc::ensureStarted()
{
    if (!m_started)
        started();
}

QCoro::Task<> CartBloc::drain()
{
    // The object may be destroyed while a handler waits, so members are reached through this
    // pointer after each co_await.
    QPointer<CartBloc> self(this);
    m_running = true;
    while (self && !self->m_queue.empty()) {
        CartEvent event = std::move(self->m_queue.front());
        self->m_queue.pop_front();
        // The handler's own first state: the cart as it is, busy, no message.
        self->publish({self->m_state.cart, true, std::nullopt});
        const qint64 id = productOf(event);
        // Read anew for each event: events queued after a clear run under the new epoch, even when
        // the same drain() picks them up.
        const quint64 epoch = self->m_epoch;
        co_await self->handle(std::move(event), epoch);
        // After a clear the list belongs to the new epoch. If product 7 was added again since,
        // removing its id here would end the busy mark of an add that is still waiting.
        if (self && id && self->m_epoch == epoch) {
            QList<qint64> pending = self->m_pending;
            // Takes out one entry only: two queued taps on product 7 give [7, 7], and 7 stays
            // pending until the second is handled.
            pending.removeOne(id);
            self->setPending(pending);
        }
    }
    if (self) {
        self->m_running = false;
        // Handlers that return early publish nothing, and a clear during a running event leaves
        // loading true, so the busy state is ended here.
        if (self->m_state.loading)
            self->publish({self->m_state.cart, false, self->m_state.message});
    }
}

// The event is taken by value so that it lives in this coroutine's frame; the pointers from get_if
// refer into it.
QCoro::Task<> CartBloc::handle(CartEvent event, quint64 epoch)
{
    using namespace cart_events;
    if (std::holds_alternative<CartStarted>(event.payload))
        co_await _onCartStarted(epoch);
    else if (const auto *added = std::get_if<CartItemAdded>(&event.payload))
        co_await _onCartItemAdded(added->item, epoch);
    else if (const auto *removed = std::get_if<CartItemRemoved>(&event.payload))
        co_await _onCartItemRemoved(removed->productId, epoch);
    else if (std::holds_alternative<CartItemsEmptied>(event.payload))
        co_await _onCartItemsEmptied(epoch);
}

// The last state of a handler: busy still while more events wait.
void CartBloc::finish(const Cart &cart, std::optional<QString> failure)
{
    // The running event has already left the queue, so a non-empty queue means others wait. The
    // state goes out before failed(), so a listener to that signal finds the message in the state.
    publish({cart, !m_queue.empty(), failure});
    if (failure)
        emit failed(*failure);
}

void CartBloc::fail(QLatin1StringView handler, std::exception_ptr error)
{
    const QString text = errorText(std::move(error));
    qCDebug(lcTavirel).noquote() << handler + u' ' + text;
    finish(m_state.cart, text);
}

QCoro::Task<> CartBloc::_onCartStarted(quint64 epoch)
{
    QPointer<CartBloc> self(this);
    std::exception_ptr error;
    try {
        const Cart cart = co_await m_backend.getCart();
        if (!self || self->m_epoch != epoch)
            co_return;
        self->m_loadError.clear();
        self->finish(cart, std::nullopt);
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    // The cart shown stays what the service last answered; the screen offers a retry.
    self->m_loadError = errorText(error);
    self->fail("_onCartStarted"_L1, error);
}

QCoro::Task<> CartBloc::_onCartItemAdded(Product item, quint64 epoch)
{
    // Tested when the event's turn comes, not when it was queued. Of two quick taps on product 7,
    // the first adds it and reloads the cart; the second then finds it there and sends nothing.
    if (m_state.cart.contains(item.id) || m_state.cart.isIndirectAdded(item.id))
        co_return; // already covered: a repeated tap, or a lesson of a collection in the cart
    QPointer<CartBloc> self(this);
    std::exception_ptr error;
    try {
        co_await m_backend.addItemCart(item.id);
        if (!self || self->m_epoch != epoch)
            co_return;
        // The add and the reload share one try block, so a failure of either is reported and
        // leaves the previously shown cart in place.
        const Cart cart = co_await self->m_backend.getCart();
        if (!self || self->m_epoch != epoch)
            co_return;
        self->m_loadError.clear();
        self->finish(cart, std::nullopt);
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (self && self->m_epoch == epoch)
        self->fail("_onCartItemAdded"_L1, error);
}

QCoro::Task<> CartBloc::_onCartItemRemoved(qint64 productId, quint64 epoch)
{
    if (!m_state.cart.contains(productId))
        co_return; // already gone: a repeated tap
    QPointer<CartBloc> self(this);
    std::exception_ptr error;
    try {
        co_await m_backend.removeItemCart(productId);
        if (!self || self->m_epoch != epoch)
            co_return;
        const Cart cart = co_await self->m_backend.getCart();
        if (!self || self->m_epoch != epoch)
            co_return;
        self->m_loadError.clear();
        self->finish(cart, std::nullopt);
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (self && self->m_epoch == epoch)
        self->fail("_onCartItemRemoved"_L1, error);
}

QCoro::Task<> CartBloc::_onCartItemsEmptied(quint64 epoch)
{
    QPointer<CartBloc> self(this);
    // A copy, because a clear may replace the cart in the state while the loop waits between
    // removals.
    const QList<CartProduct> lines = m_state.cart.data;
    std::exception_ptr error;
    try {
        for (const CartProduct &line : lines) {
            co_await self->m_backend.removeItemCart(line.id());
            if (!self || self->m_epoch != epoch)
                co_return;
        }
        const Cart cart = co_await self->m_backend.getCart();
        if (!self || self->m_epoch != epoch)
            co_return;
        self->m_loadError.clear();
        self->finish(cart, std::nullopt);
        co_return;
    } catch (...) {
        // co_await is not allowed inside a catch block, so the error is kept and the reload below
        // happens outside it.
        error = std::current_exception();
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    // Some lines may have gone before the failure: show what the service holds now, if it says.
    try {
        const Cart cart = co_await self->m_backend.getCart();
        if (!self || self->m_epoch != epoch)
            co_return;
        // Still busy and without a message, because fail() publishes the final state from this
        // cart. If the second of three removals fails, the reload can show the two lines left
        // together with the error. Should the reload fail too, the older cart stays and the first
        // error is the one reported.
        self->publish({cart, true, std::nullopt});
    } catch (...) {
    }
    if (self && self->m_epoch == epoch)
        self->fail("_onCartItemsEmptied"_L1, error);
}

void CartBloc::_onCartClear()
{
    ++m_epoch; // whatever runs now answers for the previous account
    // Only waiting events are dropped. The running one cannot be stopped, so m_running is left
    // alone and loading stays true until drain() ends.
    m_queue.clear();
    setPending({});
    // Lets the next ensureStarted() load the cart again.
    m_started = false;
    m_loadError.clear();
    publish({Cart::empty(), m_running, std::nullopt});
}

CartBloc::Toggle CartBloc::toggleOf(qint64 productId) const
{
    // A line of its own can always be taken out, even one that another line covers too.
    if (m_state.cart.contains(productId))
        return Toggle::Remove;
    return m_state.cart.isIndirectAdded(productId) ? Toggle::Included : Toggle::Add;
}

void CartBloc::toggle(const Product &product)
{
    // Decided on the cart as shown now, which waiting events have not changed yet; the handlers
    // check again when their turn comes.
    switch (toggleOf(product.id)) {
    case Toggle::Included:
        toast::showToastFail(u"شما قبلا این محصول یا محتوا مجموعه را به سبد خرید اضافه کرده اید"_s);
        break;
    case Toggle::Remove:
        removed(product.id);
        break;
    case Toggle::Add:
        added(product);
        break;
    }
}
