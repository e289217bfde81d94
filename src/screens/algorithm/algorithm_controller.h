#pragma once

#include "modules/config/algorithm.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class UserBloc;

// The learning-method screen: the Leitner/custom choice and a working copy of the method that
// the choice boxes edit. Saving compares the choice with the user's current method, asks before a
// change (the service starts the repetition boxes over) and hands the choice to UserBloc.
//
// A stored value that none of the offered choices has (72 hours, a missing interval) is offered
// as an extra entry and kept as it is unless the user picks another value.
class AlgorithmController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY workingChanged)
    Q_PROPERTY(int groups READ groups NOTIFY workingChanged)
    Q_PROPERTY(QVariantList groupChoices READ groupChoices NOTIFY workingChanged)
    Q_PROPERTY(QVariantList intervals READ intervals NOTIFY workingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    static constexpr int kFields = 4;
    static const QList<int> &intervalValues();
    // The label of an offered waiting time: hours below 25, otherwise whole days.
    static QString intervalText(int hours);
    // The label of any stored value: whole days, or hours when they are not whole days.
    static QString storedIntervalText(const std::optional<int> &hours);
    static QString groupsText(int groups);
    // The five fields compared one by one.
    static bool sameMethod(const Algorithm &a, const Algorithm &b);
    // Waiting time `index` of a method (0 = before the second repetition).
    static std::optional<int> &fieldOf(Algorithm &method, int index);
    static const std::optional<int> &fieldOf(const Algorithm &method, int index);

    explicit AlgorithmController(QObject *parent = nullptr);
    // Tests hand in their own controller; the application's is used otherwise.
    void setUserBloc(UserBloc *bloc);

    const QString &type() const { return m_type; }
    void setType(const QString &type);
    int groups() const { return m_working.groups; }
    const Algorithm &working() const { return m_working; }
    // [{value, text}] for the repetitions: 1..5, plus the stored count when it is none of them.
    QVariantList groupChoices() const;
    // One entry per waiting time, shown or not: {label, visible, index, choices: [{value, text}]},
    // where index is the current value's position in choices.
    QVariantList intervals() const;
    bool canSave() const;

    // Whether saving now would change the user's method.
    bool hasChanges() const;

    // A choice of the repetitions box; a value outside 1..5 that is not the stored one is ignored.
    Q_INVOKABLE void setGroups(int groups);
    // A choice of waiting time `field` (0 = before the second repetition); `value` is one of the
    // entries offered for it (null for a missing stored value).
    Q_INVOKABLE void setInterval(int field, const QVariant &value);
    // Asks if needed, sends the method and, when the answer is yes, asks to close.
    Q_INVOKABLE void save();
    QCoro::Task<bool> saveTask();

signals:
    void workingChanged();
    void canSaveChanged();
    // Saving ended with yes: the view goes back.
    void closeRequested();

private:
    void loadFromUser();
    std::optional<int> &field(int index);
    const std::optional<int> &field(int index) const;
    void onUserChanged();

    QPointer<UserBloc> m_bloc;
    QString m_type;
    Algorithm m_working;
    Algorithm m_stored; // the method the screen opened with, for the extra entries
    bool m_edited = false;
    bool m_saving = false;
};
