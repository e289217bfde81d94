#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <optional>

namespace service {

// A planned misbehaviour for the next requests of one path (test control only).
struct Fault
{
    QString path;           // e.g. "api/tests"; a trailing "*" matches any path with that prefix
    QByteArray method;      // empty: any method
    int remaining = 1;      // how many more requests it applies to
    int status = 0;         // answer with this status instead of the real one (0: keep)
    int delayMs = 0;        // answer only after this delay
    bool cut = false;       // drop the connection half-way through the answer
    bool malformed = false; // send a body that is not valid JSON
    // Run the handler, then close the connection without a byte of the answer (after delayMs when
    // given): the request took effect and the client cannot know.
    bool drop = false;
    // Fail before the handler runs, so the request leaves no trace in the data: answer with
    // status (503 when none is given), or with cut drop the connection without an answer.
    bool beforeHandler = false;
    int dispatchDelayMs = 0; // wait this long before the handler runs (the request is kept)
    // Only requests whose query holds every one of these key=value pairs (empty: any query).
    QList<std::pair<QString, QString>> query;
};

class FaultInjector
{
public:
    void add(const Fault &fault) { m_faults.append(fault); }
    void clear() { m_faults.clear(); }
    int pending() const { return int(m_faults.size()); }

    // Takes one use of the first fault matching this request, if any.
    std::optional<Fault> take(const QByteArray &method, const QString &path, const QUrlQuery &query = {});

private:
    QList<Fault> m_faults;
};

} // namespace service
