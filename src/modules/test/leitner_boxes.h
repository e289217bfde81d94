#pragma once

#include "modules/test/test_state.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace leitner {

enum class Box { Done, Current, Empty };

// The repetition boxes a question can be in under a method of `groups` boxes (1 to 5; other
// values are brought into that range): the boxes before `groupId` are done, `groupId` is the
// current one, the rest are still ahead. A groupId of 0 or less shows every box empty, one past
// the last shows every box done.
QList<Box> boxes(qint64 groupId, int groups);

// Only the sources that move questions between boxes show them.
bool shownFor(TestState source);

} // namespace leitner

// The QML face of the above for LeitnerView. `groups` is set once, from the learning method in
// force when the view is created.
class LeitnerBoxes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 groupId READ groupId WRITE setGroupId NOTIFY changed)
    Q_PROPERTY(TestState source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(int groups READ groups WRITE setGroups NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // One of "done", "current", "empty" per box.
    Q_PROPERTY(QStringList boxes READ boxNames NOTIFY changed)

public:
    explicit LeitnerBoxes(QObject *parent = nullptr);

    qint64 groupId() const { return m_groupId; }
    void setGroupId(qint64 groupId);
    TestState source() const { return m_source; }
    void setSource(TestState source);
    int groups() const { return m_groups; }
    void setGroups(int groups);
    bool shown() const { return leitner::shownFor(m_source); }
    QStringList boxNames() const;

signals:
    void changed();

private:
    qint64 m_groupId = 0;
    TestState m_source = TestState::leitner;
    int m_groups = 5;
};
