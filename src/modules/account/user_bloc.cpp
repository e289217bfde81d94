#include "modules/account/user_bloc.h"

#include <QQmlEngine>

UserBloc::UserBloc(QObject *parent) : QObject(parent) {}

UserBloc &UserBloc::instance()
{
    static UserBloc *bloc = new UserBloc; // lives as long as the application
    return *bloc;
}

UserBloc *UserBloc::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void UserBloc::setUser(const User &user)
{
    if (user == m_user)
        return;
    const bool wasDark = isDarkMode();
    m_user = user;
    emit userChanged();
    if (wasDark != isDarkMode())
        emit isDarkModeChanged();
}
