/*
 * Maps the current slug to one of four tabs and derives the rail, bar and status bar colours from
 * it and the theme. Tabs are identified by their position in tabLocations, which the labels, icons
 * and colour tables share. Tab selection goes out through the router, and the slug set on the
 * controller determines which tab counts as current. The cart button and failure toasts follow the
 * shared CartBloc.
 */
#include "screens/home/home_controller.h"

#include "app/theme.h"
#include "modules/cart/cart_bloc.h"
#include "routing/router.h"
#include "services/detached_task.h"
#include "ui/dialogs.h"
#include "ui/status_bar.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// Both colours are ARGB values with the alpha in the top byte, which is why they go through
// fromRgba.
QColor pick(QRgb light, QRgb dark)
{
    return QColor::fromRgba(Theme::instance().dark() ? dark : light);
}

// Section colours of the bar (and of the rail for the books and the shop).
QColor sectionColor(int index)
{
    switch (index) {
    case 1:
        return pick(0xFFFF9781, 0xFFBD7160);
    case 2:
        return pick(0xFF8998FE, 0xFF5C6FE1);
    case 3:
        // This section has the same colour in both themes.
        return QColor::fromRgba(0xFF343434);
    default:
        return Theme::primaryOf(Theme::instance().dark());
    }
}

// Not interchangeable with sectionColor: index 2 here uses the pair that sectionColor gives to
// index 1, and index 3 the pair of its index 2.
QColor statusColor(int index)
{
    switch (index) {
    case 1:
        return pick(0xFFDAA520, 0xFFA57F12);
    case 2:
        return pick(0xFFFF9781, 0xFFBD7160);
    case 3:
        return pick(0xFF8998FE, 0xFF5C6FE1);
    default:
        return pick(0xFF1157FA, 0xFF0F4C75);
    }
}
} // namespace

const QStringList &HomeController::tabLocations()
{
    static const QStringList locations{u"/dashboard"_s, u"/booklets"_s, u"/shop"_s, u"/profile"_s};
    return locations;
}

HomeController::HomeController(QObject *parent) : QObject(parent)
{
    // Tab and rail colours are computed on reading, so a theme switch must signal both for
    // bindings to fetch them again.
    connect(&Theme::instance(), &Theme::darkChanged, this, [this] {
        emit themeChanged();
        emit railColorChanged();
    });
    connect(&CartBloc::instance(), &CartBloc::stateChanged, this, &HomeController::onCartState);
    // Each failure is told once, when it happens, not again by every later shell.
    connect(&CartBloc::instance(), &CartBloc::failed, this, [](const QString &message) {
        if (!message.isEmpty())
            toast::showToastFail(message);
    });
    // Called after the connections above, so that a change or failure raised while starting is not
    // missed.
    CartBloc::instance().ensureStarted(); // the signed-in account's cart
    onCartState();
}

void HomeController::setSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    // Stored before the signals, because currentIndex and railColor read it when bindings react.
    // The initial value is "dashboard", so setting that first changes nothing.
    m_slug = slug;
    emit slugChanged();
    emit railColorChanged();
    // A slug without a tab leaves the status bar colour as it was.
    if (currentIndex() >= 0)
        app_widgets::changeStatusColor(statusColor(currentIndex()));
}

int HomeController::currentIndex() const
{
    // The whole location must match: "shop" becomes "/shop" and gives 2, while "shop/cart" gives
    // -1.
    return int(tabLocations().indexOf(u'/' + m_slug));
}

QVariantList HomeController::tabs() const
{
    static const QString labels[] = {u"تست های من"_s, u"جزوات"_s, u"فروشگاه"_s, u"پروفایل"_s};
    static const QString icons[] = {u"home"_s, u"menu_book"_s, u"shopping_basket"_s, u"account_circle"_s};
    QVariantList list;
    // The bound is fixed at four; adding a tab means extending tabLocations, both arrays and this
    // bound together, in the same order.
    for (int i = 0; i < 4; ++i) {
        list.append(QVariantMap{{u"location"_s, tabLocations()[i]},
                                {u"label"_s, labels[i]},
                                {u"icon"_s, icons[i]},
                                {u"color"_s, sectionColor(i)}});
    }
    return list;
}

QColor HomeController::railColor() const
{
    const int index = currentIndex();
    // Only booklets and shop colour the rail; the other tabs, and -1, fall back to the theme's
    // primary colour.
    return index == 1 || index == 2 ? sectionColor(index) : Theme::primaryOf(Theme::instance().dark());
}

bool HomeController::cartVisible() const
{
    return CartBloc::instance().total() > 0;
}

QString HomeController::cartLabel() const
{
    // A total of 3 shows as (3) after the text.
    return u"اتمام خرید ("_s + QString::number(CartBloc::instance().total()) + u')';
}

void HomeController::selectTab(int index)
{
    // Indexes outside 0 to 3 are ignored, including the -1 that currentIndex can return.
    if (index >= 0 && index < tabLocations().size())
        Router::instance().go(tabLocations()[index]);
}

void HomeController::openLeaderboard()
{
    Router::instance().pushNamed(u"leaderboard"_s);
}

void HomeController::openSupport()
{
    Router::instance().pushNamed(u"tickets"_s);
}

void HomeController::openCart()
{
    Router::instance().push(u"/shop/cart"_s);
}

void HomeController::requestExit()
{
    if (m_asking)
        return;
    m_asking = true;
    // The guarded pointer travels as a parameter so that it lives in the coroutine's frame; the
    // dialog may outlast this object.
    auto ask = [](QPointer<HomeController> self) -> QCoro::Task<> {
        const std::optional<bool> answer =
            co_await dialog::showAppConfirmDialog(u"میخواهید از اپلیکیشن خارج شوید؟"_s);
        if (!self)
            co_return;
        self->m_asking = false;
        // Closing the dialog without answering counts as staying. A yes only emits the signal;
        // quitting is left to its receiver.
        if (answer.value_or(false))
            emit self->exitRequested();
    };
    startDetached(ask(this), "exit question");
}

void HomeController::onCartState()
{
    // Cart changes cover nothing: the button being changed shows the work.
    emit cartChanged();
}
