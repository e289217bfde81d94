#pragma once

#include "modules/plan/plan.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// The smart-plan endpoints: one request each through the service client; failures pass up
// unchanged.
namespace plan_repository {

// The lesson ids a plan leaves out, walking the packages and their lessons in order: every lesson
// of a package whose "checked" is 0, and in the other packages every lesson not ticked.
QList<qint64> excludedLessons(const QList<QJsonObject> &packages);

// The body of a new plan. Dates are calendar days and are written as they are, in the Gregorian
// form the service reads ("2024-03-05").
QJsonObject planBody(const QList<QJsonObject> &packages, QDate endDate, int groups, QDate startDate,
                     const QStringList &weekends);

// Replaces the user's plan with one built by the service; true once the service accepted it.
QCoro::Task<bool> createPlan(QList<QJsonObject> packages, QDate endDate, int groups, QDate startDate,
                             QStringList weekends);

// One page of the user's plan, 30 lessons a page.
QCoro::Task<Plans> getUserPlans(int page = 1);

} // namespace plan_repository
