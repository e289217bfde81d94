/*
 * Returns three mpv page addresses from build macros, which must be string literals for
 * QStringLiteral.
 */
#include "screens/player/mpv_install_info.h"

QString MpvInstallInfo::installPage()
{
    return QStringLiteral(TAVIREL_MPV_INSTALL_PAGE);
}

QString MpvInstallInfo::aurPage()
{
    return QStringLiteral(TAVIREL_MPV_AUR_PAGE);
}

QString MpvInstallInfo::snapPage()
{
    return QStringLiteral(TAVIREL_MPV_SNAP_PAGE);
}
