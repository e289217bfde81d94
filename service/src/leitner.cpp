/*
 * Moves a question through numbered boxes: a right answer takes it one box up with a new wait or
 * finishes it, a wrong one returns it to box 1. Nothing here keeps state or reads a clock; the
 * caller passes in a Box and the time and gets a new Box back. The waits and the number of boxes
 * come from a Method, which is filled from a fallback first and then from JSON.
 */
#include "leitner.h"

using namespace Qt::StringLiterals;

namespace service::leitner {

namespace {
const char *const intervalKeys[] = {"g1Tog2", "g2Tog3", "g3Tog4", "g4Tog5"};
}

int Method::intervalAfterBox(int box) const
{
    // Reaching box b (b >= 2) waits intervalHours[b - 2].
    const int index = box - 2;
    if (index >= 0 && index < intervalHours.size())
        return intervalHours.at(index);
    // Boxes past the list repeat the last wait: with the default four waits, box 6 gets 336 hours
    // like box 5.
    return intervalHours.isEmpty() ? 24 : intervalHours.last();
}

QJsonObject Method::toJson() const
{
    QJsonObject object{{u"groups"_s, groups}};
    for (int i = 0; i < 4; ++i)
        object.insert(QString::fromLatin1(intervalKeys[i]),
                      i < intervalHours.size() ? QJsonValue(intervalHours.at(i)) : QJsonValue());
    return object;
}

Method defaultMethod()
{
    return Method{};
}

Method methodFromJson(const QJsonValue &value, const Method &fallback)
{
    if (!value.isObject())
        return fallback;
    const QJsonObject object = value.toObject();
    Method method = fallback;
    if (object.value(u"groups"_s).isDouble())
        method.groups = qBound(1, object.value(u"groups"_s).toInt(), 5);
    // Four entries must exist before the indexed writes below.
    while (method.intervalHours.size() < 4)
        method.intervalHours.append(fallback.intervalHours.value(method.intervalHours.size(), 24));
    for (int i = 0; i < 4; ++i) {
        const QJsonValue hours = object.value(QString::fromLatin1(intervalKeys[i]));
        if (hours.isDouble() && hours.toInt() > 0)
            method.intervalHours[i] = hours.toInt();
    }
    return method;
}

Box freshBox(qint64 now)
{
    return Box{1, now, false, false};
}

Box answer(const Box &box, bool correct, const Method &method, qint64 now)
{
    Box next = box;
    if (!correct) {
        next.group = 1;
        next.dueAt = now;
        next.finished = false;
        return next;
    }
    // With 5 groups, box 5 finishes here; box 2 moves on to box 3, due 96 hours (345600 seconds)
    // later by the default waits.
    if (box.group >= method.groups) {
        next.finished = true;
        next.dueAt = now;
        return next;
    }
    next.group = box.group + 1;
    next.dueAt = now + qint64(method.intervalAfterBox(next.group)) * 3600;
    return next;
}

bool isDue(const Box &box, qint64 now)
{
    return !box.finished && !box.removed && box.dueAt <= now;
}

} // namespace service::leitner
