#pragma once

#include "modules/plan/plan.h"
#include "ui/paged_list.h"

#include <QtQml/qqmlregistration.h>

// One line of the plan calendar: the running number (also its id in the list), the lesson and the
// weekday and Jalali date of the same calendar day.
struct PlanRow
{
    Q_GADGET
    Q_PROPERTY(qint64 number MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString weekday MEMBER weekday)
    Q_PROPERTY(QString date MEMBER date)

public:
    qint64 id = 0;
    Plan plan;
    QString title;
    QString weekday;
    QString date;

    static PlanRow from(const Plan &plan, qint64 number);
    // "category - lesson", or the lesson alone when it has no category.
    static QString lessonTitle(const Product &product);
    // The Persian name of the day, Saturday first.
    static QString weekdayName(QDate day);
    bool operator==(const PlanRow &) const = default;
};

struct PlanRows
{
    QList<PlanRow> data;
    bool hasMorePages = false;
};

// The plan calendar: the user's plan page by page, numbered in the order received.
class PlanCalendarModel : public PagedList<PlanRows>
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PlanCalendarModel(QObject *parent = nullptr);

protected:
    QCoro::Task<PlanRows> fetch(int page) override;
};
