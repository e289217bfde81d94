/*
 * Picks the fault for a request: the list is searched in the order of adding, and the first entry
 * that matches by method, path and query loses one use and is dropped after its last.
 */
#include "fault_injector.h"

#include <algorithm>

namespace service {

namespace {
bool pathMatches(const QString &pattern, const QString &path)
{
    // The pattern "api/tests*" matches "api/tests/5" as well as "api/tests" itself.
    if (pattern.endsWith(QLatin1Char('*')))
        return path.startsWith(pattern.chopped(1));
    return pattern == path;
}
} // namespace

std::optional<Fault> FaultInjector::take(const QByteArray &method, const QString &path,
                                         const QUrlQuery &query)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if (!fault.method.isEmpty() && fault.method != method)
            continue;
        if (!pathMatches(fault.path, path))
            continue;
        const bool queryMatches =
            std::all_of(fault.query.begin(), fault.query.end(), [&query](const auto &pair) {
                return query.hasQueryItem(pair.first) &&
                       query.allQueryItemValues(pair.first, QUrl::FullyDecoded).contains(pair.second);
            });
        if (!queryMatches)
            continue;
        // The copy comes first because removeAt would leave the reference dangling.
        Fault taken = fault;
        if (--fault.remaining <= 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

} // namespace service
