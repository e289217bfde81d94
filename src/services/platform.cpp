/*
 * Names the platform the build targets, chosen by the preprocessor; a target matching no branch
 * counts as Linux.
 */
#include "services/platform.h"

using namespace Qt::StringLiterals;

namespace platform {

QString platformName()
{
#if defined(Q_OS_ANDROID)
    return u"android"_s;
#elif defined(Q_OS_IOS)
    return u"iOS"_s;
#elif defined(Q_OS_MACOS)
    return u"macOS"_s;
#elif defined(Q_OS_WIN)
    return u"windows"_s;
#else
    return u"linux"_s;
#endif
}

} // namespace platform
