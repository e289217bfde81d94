#pragma once

#include "services/app_exception.h"

#include <QString>

// Builds the variable parts of request paths. A slug, key or id becomes exactly one path segment:
// it is percent-encoded, and values that could name another endpoint ("", ".", "..", anything with
// "/") are refused with InvalidPathException before any request is made.
namespace api_path {

// One segment from a slug or key: "a b" → "a%20b".
QString segment(const QString &value);
// One segment from a numeric id; only positive integers are ids.
QString segment(qint64 id);
// A numeric id given as text (from a location or a record): digits only, positive.
QString idSegment(const QString &id);

} // namespace api_path
