/*
 * Feeds the shop screen: the paged product grid, the featured carousel with its timer, and the
 * texts and routes of the product cards. Both lists wait for start() and ignore repeated calls to
 * it, so a view can call it each time it is shown. The carousel's products arrive through a
 * detached coroutine, and one state signal covers loading, result and failure. The ticker works
 * apart from them: its setters feed one function that decides whether the timer runs.
 */
#include "screens/shop/shop_controller.h"

#include "helpers/common_helper.h"
#include "modules/shop/shop_repository.h"
#include "routing/router.h"
#include "services/api_path.h"
#include "services/app_exception.h"
#include "services/detached_task.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// ProductListModel

ProductListModel::ProductListModel(QObject *parent) : PagedList<Products>(parent) {}

void ProductListModel::setParentId(qint64 id)
{
    if (id == m_parentId)
        return;
    m_parentId = id;
    emit parentIdChanged();
    // Before start() the id is only stored, so a view can set it while it is being built without
    // causing a load.
    if (m_started)
        refresh();
}

void ProductListModel::start()
{
    if (std::exchange(m_started, true))
        return;
    refresh();
}

QCoro::Task<Products> ProductListModel::fetch(int page)
{
    // Zero and negative ids become no parent at all, which asks for the whole catalogue.
    const std::optional<qint64> parent = m_parentId > 0 ? std::optional<qint64>(m_parentId) : std::nullopt;
    return shop_repository::getProducts(ProductState::shop, std::nullopt, std::nullopt, std::nullopt, page,
                                        parent);
}

// FeaturedProducts

FeaturedProducts::FeaturedProducts(QObject *parent) : QObject(parent) {}

QVariantList FeaturedProducts::products() const
{
    return m_products ? m_products->dataList() : QVariantList();
}

bool FeaturedProducts::expanded() const
{
    return m_products && !m_loading && !m_products->data.isEmpty() && m_errorText.isEmpty();
}

bool FeaturedProducts::showsPlaceholder() const
{
    // After a failed first load m_products is still unset, so the error test is what takes the
    // placeholder away.
    return m_errorText.isEmpty() && (!m_products || m_loading);
}

void FeaturedProducts::start()
{
    // m_started stays set after a failure too, so a later call does not try again.
    if (std::exchange(m_started, true) || m_loading)
        return;
    m_loading = true;
    emit stateChanged();
    startDetached(load(), "featured products");
}

QCoro::Task<> FeaturedProducts::load()
{
    // The object can be destroyed while the request is awaited. The pointer then reads null, and
    // no member may be touched after that.
    QPointer<FeaturedProducts> self(this);
    std::optional<Products> answer;
    QString failure;
    try {
        answer = co_await shop_repository::getProducts(ProductState::shop, std::nullopt, std::nullopt, true);
    } catch (...) {
        // The leading :: picks the free function; the plain name would find the member getter.
        failure = ::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer)
        self->m_products = std::move(answer);
    else
        self->m_errorText = failure;
    self->m_loading = false;
    emit self->stateChanged();
}

// CarouselTicker

CarouselTicker::CarouselTicker(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CarouselTicker::advance);
}

void CarouselTicker::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    update();
}

void CarouselTicker::setWindowVisibility(int visibility)
{
    if (visibility == m_windowVisibility)
        return;
    m_windowVisibility = visibility;
    update();
}

void CarouselTicker::restart()
{
    // Starting an active QTimer begins its interval anew. A stopped one is left alone, since
    // update() decides whether it may run.
    if (m_timer.isActive())
        m_timer.start();
}

void CarouselTicker::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    update();
}

void CarouselTicker::update()
{
    const bool onScreen = m_windowVisibility != QWindow::Hidden && m_windowVisibility != QWindow::Minimized;
    const bool run = m_shown && onScreen && m_count > 1;
    // A timer already running is not started again: a count going from 3 to 5 leaves the current
    // interval as it was.
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run && m_timer.isActive())
        m_timer.stop();
    // Sent even when the timer keeps its state, because the properties the setters change share
    // this signal.
    emit changed();
}

// ShopActions

QString ShopActions::cardLocation(const Product &product)
{
    QString area;
    // Questions win over media: an owned product with 12 tests and 3 medias opens under /test/.
    if (!product.owned)
        area = u"/product/"_s;
    else if (product.tests > 0)
        area = u"/test/"_s;
    else if (product.medias >= 1)
        area = u"/content/"_s;
    else
        return {};
    try {
        return area + api_path::segment(product.slug);
    } catch (const std::exception &) {
        return {}; // a slug that cannot be one segment leads nowhere
    }
}

void ShopActions::openProduct(const Product &product)
{
    const QString location = cardLocation(product);
    if (!location.isEmpty())
        Router::instance().push(location);
}

QString ShopActions::priceText(qint64 price)
{
    return common_helper::formatCurrency(price) + u" تومان"_s;
}

QString ShopActions::testsText(qint64 tests)
{
    return common_helper::formatCurrency(tests) + u" تست"_s;
}

QString ShopActions::discountText(int percent)
{
    return u"%"_s + QString::number(percent) + u" تخفیف"_s;
}

void ShopActions::openCart()
{
    Router::instance().push(u"/shop/cart"_s);
}

void ShopActions::openSupport()
{
    Router::instance().push(u"/support"_s);
}
