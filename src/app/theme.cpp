#include "app/theme.h"

#include "modules/account/user_bloc.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

Theme::Theme(QObject *parent) : QObject(parent)
{
    connect(&UserBloc::instance(), &UserBloc::isDarkModeChanged, this, &Theme::changed);
}

Theme &Theme::instance()
{
    static Theme *theme = new Theme;
    return *theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool Theme::dark() const
{
    return UserBloc::instance().isDarkMode();
}

QString Theme::fontFamily()
{
    return u"Vazirmatn"_s;
}

QString Theme::iconFontFamily()
{
    return u"Material Icons"_s;
}
