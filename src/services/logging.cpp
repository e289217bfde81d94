/*
 * Gives the declared logging category its single definition and default threshold.
 */
#include "services/logging.h"

Q_LOGGING_CATEGORY(lcTavirel, "tavirel", QtCriticalMsg)
