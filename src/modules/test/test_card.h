#pragma once

#include "modules/test/test_records.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The logic of one question card: the options in the order shown, the one answer, and how each
// option looks once the answer is revealed. The rows are the options in the shown order.
//
// The order is shuffled once, when the card gets its first question; a later copy of the same
// question (a bookmark or a box changed elsewhere) keeps the order and the choice. A different
// question is a new card: a new shuffle and nothing chosen.
class TestCard : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // A Test value; anything else (undefined while the screen has none yet) is ignored.
    Q_PROPERTY(QVariant test READ testValue WRITE setTestValue NOTIFY testChanged)
    // Set by the practice screen when the countdown ran out: the right option shows and nothing
    // can be chosen any more.
    Q_PROPERTY(bool timeUp READ timeUp WRITE setTimeUp NOTIFY revealedChanged)
    // The chosen position in the shown order, -1 until the user chooses.
    Q_PROPERTY(int chosen READ chosen NOTIFY revealedChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY revealedChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY testChanged)

public:
    enum Look { Plain, Right, Wrong };
    Q_ENUM(Look)
    enum Role { TitleRole = Qt::UserRole + 1, CorrectRole, LookRole };

    explicit TestCard(QObject *parent = nullptr);

    const Test &test() const { return m_test; }
    void setTest(const Test &test);
    QVariant testValue() const;
    void setTestValue(const QVariant &test);
    bool timeUp() const { return m_timeUp; }
    void setTimeUp(bool timeUp);
    int chosen() const { return m_chosen; }
    bool revealed() const { return m_chosen >= 0 || m_timeUp; }

    // The options as shown.
    QList<TestOption> shownOptions() const;
    // Right for the correct option once revealed, Wrong for a chosen option that is not correct.
    Look look(int position) const;

    // The user's choice. Taken only while nothing is revealed; then answered() is emitted once.
    // Returns whether the choice was taken.
    Q_INVOKABLE bool choose(int position);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void testChanged();
    void revealedChanged();
    // The answer: the option's position in the shown order and whether it is correct.
    void answered(int position, bool correct);

private:
    void lookChanged();

    Test m_test;
    bool m_hasTest = false;
    QList<int> m_order; // the question's option index at each shown position
    int m_chosen = -1;
    bool m_timeUp = false;
};
