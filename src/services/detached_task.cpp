/*
 * Logs an exception that escaped a detached task, with the caller's label in front.
 */
#include "services/detached_task.h"

#include "services/app_exception.h"
#include "services/logging.h"

void detached_detail::reportEscaped(const char *label, const std::exception_ptr &error)
{
    qCWarning(lcTavirel).noquote() << label << "failed:" << errorText(error);
}
