/*
 * Remembers the requested status bar colour and icon brightness in one object shared by C++ and
 * QML.
 */
#include "ui/status_bar.h"

#include "services/database_service.h"

#include <QQmlEngine>

StatusBar &StatusBar::instance()
{
    static StatusBar *bar = new StatusBar;
    return *bar;
}

StatusBar *StatusBar::create(QQmlEngine *, QJSEngine *)
{
    // The C++ side keeps using this object, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void StatusBar::changeStatusColor(const QColor &color)
{
    // Read on each call, so repeating a colour still signals after a mode switch.
    const bool lightIcons = database_service::isDarkMode();
    if (color == m_color && lightIcons == m_lightIcons)
        return;
    m_color = color;
    m_lightIcons = lightIcons;
    emit changed();
}

namespace app_widgets {
void changeStatusColor(const QColor &color)
{
    StatusBar::instance().changeStatusColor(color);
}
} // namespace app_widgets
