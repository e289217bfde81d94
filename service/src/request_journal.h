#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

namespace service {

// One answered request as test control reports it. Bodies and headers are never kept: they
// carry passwords, codes and tokens.
struct JournalEntry
{
    QByteArray method;                    // "GET", "POST", ...
    QString path;                         // decoded, otherwise as received: "/api/products"
    QList<QPair<QString, QString>> query; // decoded, in the order received
    int status = 0;                       // the status answered
};

// The most recent answered requests, oldest first, in a ring of fixed size.
class RequestJournal
{
public:
    static constexpr qsizetype defaultCapacity = 1000;

    explicit RequestJournal(qsizetype capacity = defaultCapacity);

    void record(JournalEntry entry);
    qsizetype clear(); // returns how many entries were dropped
    qsizetype capacity() const { return m_capacity; }
    const QList<JournalEntry> &entries() const { return m_entries; }

    // [{"method", "path", "query": [[key, value], ...], "status"}, ...], oldest first.
    QJsonArray toJson() const;

private:
    qsizetype m_capacity;
    QList<JournalEntry> m_entries;
};

} // namespace service
