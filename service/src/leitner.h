#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

namespace service::leitner {

// A learning method: how many boxes a question passes and the wait before each next box.
struct Method
{
    int groups = 5;
    QList<int> intervalHours{48, 96, 216, 336}; // [0] = wait before box 2, [1] before box 3, ...

    int intervalAfterBox(int box) const; // hours to wait once a question has reached box + 1
    QJsonObject toJson() const;          // {"groups", "g1Tog2", ...}
    bool operator==(const Method &) const = default;
};

// The method the service uses when a user has none of their own.
Method defaultMethod();

// Reads an "algorithm" object; absent keys take the fallback's values, groups is kept in 1..5.
// A null or non-object value gives the fallback itself.
Method methodFromJson(const QJsonValue &value, const Method &fallback);

// One user's position of one question in the cycle.
struct Box
{
    int group = 1;    // 1 is the first box
    qint64 dueAt = 0; // seconds since the epoch
    bool finished = false;
    bool removed = false;
};

// A question never answered sits in box 1 and is due at once.
Box freshBox(qint64 now);

// Right: up one box and due after that box's wait, or finished past the last box.
// Wrong: back to box 1, due again at once.
Box answer(const Box &box, bool correct, const Method &method, qint64 now);

bool isDue(const Box &box, qint64 now);

} // namespace service::leitner
