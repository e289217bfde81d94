#include "services/api_path.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace api_path {

QString segment(const QString &value)
{
    if (value.isEmpty() || value == "."_L1 || value == ".."_L1 || value.contains(u'/'))
        throw InvalidPathException(u"not a path segment: \""_s + value + u'"');
    // Everything but the unreserved characters is encoded, "%", "?", "#" and "\" included.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString segment(qint64 id)
{
    if (id <= 0)
        throw InvalidPathException(u"not an id: "_s + QString::number(id));
    return QString::number(id);
}

QString idSegment(const QString &id)
{
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    // toLongLong accepts a sign and surrounding spaces; an id is plain digits.
    const bool digitsOnly =
        !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !digitsOnly)
        throw InvalidPathException(u"not an id: \""_s + id + u'"');
    return segment(number);
}

} // namespace api_path
