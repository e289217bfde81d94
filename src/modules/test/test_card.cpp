/*
 * Presents one question's options as a shuffled list model and takes a single answer. setTest()
 * decides between a data refresh and a new card, m_order maps shown positions to option indexes,
 * and look() derives an option's appearance from the choice and the timer. choose() and
 * setTimeUp() both end in lookChanged(), which refreshes the rows first and the revealed state
 * after them.
 */
#include "modules/test/test_card.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

TestCard::TestCard(QObject *parent) : QAbstractListModel(parent) {}

void TestCard::setTest(const Test &test)
{
    if (m_hasTest && test == m_test)
        return;
    // The option count must match too: m_order holds indexes into options, and a kept order over a
    // shorter list would read past its end.
    const bool sameQuestion =
        m_hasTest && test.id == m_test.id && test.options.size() == m_test.options.size();
    if (sameQuestion) {
        // The same question with fresh data: the order and the choice stay.
        m_test = test;
        if (!m_order.isEmpty())
            emit dataChanged(index(0), index(int(m_order.size()) - 1));
        emit testChanged();
        return;
    }
    // Read before the choice is cleared below, since revealed() depends on it.
    const bool wasRevealed = revealed();
    beginResetModel();
    m_test = test;
    m_hasTest = true;
    m_order.resize(test.options.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    std::shuffle(m_order.begin(), m_order.end(), *QRandomGenerator::global());
    m_chosen = -1;
    endResetModel();
    emit testChanged();
    if (wasRevealed != revealed())
        emit revealedChanged();
}

QVariant TestCard::testValue() const
{
    return m_hasTest ? QVariant::fromValue(m_test) : QVariant();
}

void TestCard::setTestValue(const QVariant &test)
{
    if (test.metaType() == QMetaType::fromType<Test>())
        setTest(test.value<Test>());
}

void TestCard::setTimeUp(bool timeUp)
{
    if (timeUp == m_timeUp)
        return;
    m_timeUp = timeUp;
    lookChanged();
}

QList<TestOption> TestCard::shownOptions() const
{
    QList<TestOption> options;
    options.reserve(m_order.size());
    for (const int i : m_order)
        options << m_test.options.at(i);
    return options;
}

TestCard::Look TestCard::look(int position) const
{
    if (position < 0 || position >= m_order.size())
        return Plain;
    // Tested before the choice, so a correct choice is Right and not Wrong. With order {2, 0, 1},
    // option 0 correct and position 2 chosen, position 1 is Right, 2 is Wrong and 0 is Plain.
    if (revealed() && m_test.options.at(m_order.at(position)).correct)
        return Right;
    if (position == m_chosen)
        return Wrong;
    return Plain;
}

bool TestCard::choose(int position)
{
    if (revealed() || position < 0 || position >= m_order.size())
        return false;
    // Stored before the signals go out, so a slot that calls choose() again is refused.
    m_chosen = position;
    lookChanged();
    emit answered(position, m_test.options.at(m_order.at(position)).correct);
    return true;
}

void TestCard::lookChanged()
{
    if (!m_order.isEmpty())
        emit dataChanged(index(0), index(int(m_order.size()) - 1), {LookRole});
    emit revealedChanged();
}

int TestCard::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

QVariant TestCard::data(const QModelIndex &index, int role) const
{
    // Also rejects a row past the end, which m_order.at() below could not take.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TestOption &option = m_test.options.at(m_order.at(index.row()));
    switch (role) {
    case TitleRole:
        return option.title;
    case CorrectRole:
        return option.correct;
    case LookRole:
        return int(look(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> TestCard::roleNames() const
{
    return {{TitleRole, "title"}, {CorrectRole, "correct"}, {LookRole, "look"}};
}
