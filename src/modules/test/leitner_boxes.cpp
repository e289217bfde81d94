/*
 * Turns a question's box number and the method's box count into the row of box states that QML
 * draws. The setters store a new value and emit changed(), which makes bindings read the names
 * again. boxNames() works the row out afresh on each read, so no cached row can go stale.
 */
#include "modules/test/leitner_boxes.h"

#include "modules/account/user_bloc.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace leitner {

QList<Box> boxes(qint64 groupId, int groups)
{
    QList<Box> result;
    const int count = std::clamp(groups, 1, 5);
    // Boxes are numbered from 1: groupId 3 of 5 gives Done, Done, Current, Empty, Empty.
    for (int k = 1; k <= count; ++k)
        result << (k == groupId ? Box::Current : k > groupId ? Box::Empty : Box::Done);
    return result;
}

bool shownFor(TestState source)
{
    return source == TestState::leitner || source == TestState::plan;
}

} // namespace leitner

LeitnerBoxes::LeitnerBoxes(QObject *parent)
    : QObject(parent), m_groups(UserBloc::instance().state().getAlgorithm().groups)
{}

void LeitnerBoxes::setGroupId(qint64 groupId)
{
    if (groupId == m_groupId)
        return;
    m_groupId = groupId;
    emit changed();
}

void LeitnerBoxes::setSource(TestState source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit changed();
}

void LeitnerBoxes::setGroups(int groups)
{
    if (groups == m_groups)
        return;
    // Stored as given; boxes() brings it into range, so groups() can return 9 while five names
    // come out.
    m_groups = groups;
    emit changed();
}

QStringList LeitnerBoxes::boxNames() const
{
    QStringList names;
    for (const leitner::Box box : leitner::boxes(m_groupId, m_groups)) {
        switch (box) {
        case leitner::Box::Done:
            names << u"done"_s;
            break;
        case leitner::Box::Current:
            names << u"current"_s;
            break;
        case leitner::Box::Empty:
            names << u"empty"_s;
            break;
        }
    }
    return names;
}
