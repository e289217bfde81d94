#pragma once

#include "modules/rank/user_rank.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class UserBloc;

// Today's ranking: the listed rows, the student's own row and the gap before it, and the details
// of one other student with the adoption of that student's learning method.
class LeaderboardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // One entry per line of the list: {kind ("rank", "gap" or "own"), rank, name, todaySuccess
    // (text, empty when unknown), colorRole ("own", "gold", "silver", "bronze", "card"),
    // whiteNumber, tappable, index (into the ranks)}.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    // The row whose details are open, {} when none: {rank, name, plan, groups (absent without a
    // method), canAdopt}.
    Q_PROPERTY(QVariantMap details READ details NOTIFY detailsChanged)

public:
    explicit LeaderboardController(QObject *parent = nullptr);
    void setUserBloc(UserBloc *bloc);

    // The colour of a row: "own" for the student's own, then the medals, then the card colour.
    static QString colorRole(int rank, std::optional<int> userRank);
    // A method another student may hand over: 1 to 5 repetitions and, where set, waits of one hour
    // to one year.
    static bool isAdoptable(const Algorithm &method);

    bool loading() const { return m_loading; }
    bool loaded() const { return m_ranks.has_value(); }
    const QString &errorText() const { return m_errorText; }
    QVariantList entries() const;
    QVariantMap details() const;
    const std::optional<UserRanks> &ranks() const { return m_ranks; }

    // Loads the ranking (on opening and from the error view's retry).
    Q_INVOKABLE void fetch();
    QCoro::Task<> fetchTask();
    // Opens the details of row `index` of the ranks; the own row opens nothing.
    Q_INVOKABLE void showUserRank(int index);
    Q_INVOKABLE void closeDetails();
    // Asks, then makes the open row's method the student's own.
    Q_INVOKABLE void adopt();
    QCoro::Task<bool> adoptTask();

signals:
    void stateChanged();
    void entriesChanged();
    void detailsChanged();

private:
    bool canAdopt(const UserRank &row) const;

    QPointer<UserBloc> m_bloc;
    bool m_loading = false;
    QString m_errorText;
    std::optional<UserRanks> m_ranks;
    int m_detailsIndex = -1;
    bool m_adopting = false;
    int m_generation = 0;
};
