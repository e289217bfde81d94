#pragma once

#include <QLoggingCategory>

// The one category for the client's diagnostics. Only critical lines are on by default;
// QT_LOGGING_RULES="tavirel.debug=true" turns on the request and controller traces.
Q_DECLARE_LOGGING_CATEGORY(lcTavirel)
