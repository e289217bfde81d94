#pragma once

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "ui/range_picker/jalali_range_picker.h"
class UserBloc;

// The smart-planning form: the date range (calendar days), the rest days, the package tree with
// its check marks, the repetitions, and saving through createPlan.
class PlanningController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY packagesChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY packagesChanged)
    // The package tree for the view: [{title, initiallyExpanded, checked (0/1/2), lessons:
    // [{title, checked}]}].
    Q_PROPERTY(QVariantList packages READ packages NOTIFY packagesChanged)
    Q_PROPERTY(QDate startDate READ startDate NOTIFY rangeChanged)
    Q_PROPERTY(QDate endDate READ endDate NOTIFY rangeChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY rangeChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY rangeChanged)
    Q_PROPERTY(QDate firstSelectableDate READ today NOTIFY rangeChanged)
    Q_PROPERTY(QDate lastSelectableDate READ lastSelectableDate CONSTANT)
    // The seven day chips in order: [{label, id, practice}].
    Q_PROPERTY(QVariantList days READ days NOTIFY restDaysChanged)
    Q_PROPERTY(QStringList restDays READ restDays NOTIFY restDaysChanged)
    Q_PROPERTY(int groups READ groups WRITE setGroups NOTIFY groupsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    static const QStringList &dayLabels();
    static const QStringList &dayIds();
    // The rest-day id of a calendar day (Sunday = "0").
    static QString dayId(QDate day);
    // Whether the range has a day that is not a rest day.
    static bool hasPracticeDay(QDate start, QDate end, const QStringList &restDays);
    static QString withoutExceptionPrefix(QString text);

    explicit PlanningController(QObject *parent = nullptr);
    void setUserBloc(UserBloc *bloc);
    // The day the form counts as today; the local calendar day unless a test sets another clock.
    void setToday(std::function<QDate()> today);

    bool loading() const { return m_loading; }
    const QString &errorText() const { return m_errorText; }
    QVariantList packages() const;
    const QList<QJsonObject> &packageTree() const { return m_packages; }
    QDate startDate() const { return m_start; }
    QDate endDate() const { return m_end; }
    QString startText() const;
    QString endText() const;
    QDate today() const { return m_today(); }
    static QDate lastSelectableDate();
    QVariantList days() const;
    const QStringList &restDays() const { return m_restDays; }
    int groups() const { return m_groups; }
    void setGroups(int groups);
    bool saving() const { return m_saving; }

    // Opens the form: the default range and the package tree.
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadPackages();
    QCoro::Task<> loadPackagesTask();
    // A range confirmed in the picker; kept inside [today, last selectable day].
    void setRange(QDate start, QDate end);
    // Opens the picker on [today, last selectable day] with the current range (clamped into it).
    Q_INVOKABLE void preparePicker(JalaliRangePicker *picker) const;
    // Takes the range the picker confirmed.
    Q_INVOKABLE void takeRange(JalaliRangePicker *picker);
    Q_INVOKABLE void toggleDay(const QString &id);
    Q_INVOKABLE void togglePackage(int package);
    Q_INVOKABLE void setLesson(int package, int lesson, bool checked);
    Q_INVOKABLE void save();
    // Validates, asks, sends; true when the plan was created.
    QCoro::Task<bool> saveTask();

signals:
    void packagesChanged();
    void rangeChanged();
    void restDaysChanged();
    void groupsChanged();
    void savingChanged();
    // The plan was created while the form was open: the view shows the calendar.
    void planSaved();

private:
    void clampRange();
    void setSaving(bool saving);

    QPointer<UserBloc> m_bloc;
    std::function<QDate()> m_today;
    bool m_loading = false;
    QString m_errorText;
    QList<QJsonObject> m_packages;
    int m_generation = 0;
    QDate m_start;
    QDate m_end;
    QStringList m_restDays{QStringLiteral("5")};
    int m_groups = 5;
    bool m_saving = false;
};
