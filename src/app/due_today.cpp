/*
 * Sums up the due packages page by page and words the result for the tray and the reminder.
 */
#include "app/due_today.h"

#include "modules/account/user_bloc.h"
#include "modules/rank/rank_repository.h"
#include "modules/shop/shop_repository.h"

#include <QDateTime>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace due_today {

QString reminderText(qint64 questions)
{
    return u"امروز "_s + QLocale(QLocale::Persian, QLocale::Iran).toString(questions) +
           u" تست برای مرور داری"_s;
}

QCoro::Task<DueToday> fetch(bool withPractised, QDateTime now)
{
    // Read once before the loop, so that all pages come from the same mode even if it changes
    // during a wait.
    const bool plan = UserBloc::instance().state().isPlanMode();
    DueToday due;
    for (int page = 1; page <= kMaxPages; ++page) {
        const Products products = co_await shop_repository::getProducts(
            plan ? ProductState::plan : ProductState::leitner, std::nullopt,
            plan ? std::optional(now) : std::nullopt, std::nullopt, page);
        for (const Product &product : products.data) {
            due.questions += product.tests;
            if (due.firstSlug.isEmpty())
                due.firstSlug = product.slug;
        }
        if (!products.hasMorePages)
            break;
    }
    // With nothing due the number of right answers does not matter, so the second request is
    // spared and practised stays 0.
    if (withPractised && due.questions > 0) {
        const UserRanks ranks = co_await rank_repository::getRanks();
        due.practised = ranks.todaySuccess.value_or(0);
    }
    co_return due;
}

} // namespace due_today
