/*
 * Defines the application's log category; by default it passes critical messages, not warnings.
 */
#include "app/logging.h"

Q_LOGGING_CATEGORY(lcTavirel, "tavirel", QtCriticalMsg)
