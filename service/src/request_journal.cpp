/*
 * Keeps recent requests in a list, dropping the oldest when it is full, and turns the list into
 * JSON on demand.
 */
#include "request_journal.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace service {

// At least 1, because with 0 the first record() would remove from an empty list.
RequestJournal::RequestJournal(qsizetype capacity) : m_capacity(qMax<qsizetype>(1, capacity)) {}

void RequestJournal::record(JournalEntry entry)
{
    if (m_entries.size() >= m_capacity)
        m_entries.removeFirst();
    m_entries.append(std::move(entry));
}

qsizetype RequestJournal::clear()
{
    const qsizetype dropped = m_entries.size();
    m_entries.clear();
    return dropped;
}

QJsonArray RequestJournal::toJson() const
{
    QJsonArray list;
    for (const JournalEntry &entry : m_entries) {
        QJsonArray query;
        // Pairs in an array keep repeated keys and their order, which an object would lose.
        for (const auto &[key, value] : entry.query)
            query.append(QJsonArray{key, value});
        list.append(QJsonObject{{u"method"_s, QString::fromLatin1(entry.method)},
                                {u"path"_s, entry.path},
                                {u"query"_s, query},
                                {u"status"_s, entry.status}});
    }
    return list;
}

} // namespace service
