#pragma once

#include "modules/account/user.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The one owner of the signed-in user and every preference. The root view themes itself from
// isDarkMode. It starts from the empty user with the default settings.
class UserBloc : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(User user READ user NOTIFY userChanged)
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)

public:
    static UserBloc &instance();
    static UserBloc *create(QQmlEngine *, QJSEngine *);

    const User &user() const { return m_user; }
    bool isDarkMode() const { return m_user.settings.value_or(Settings::defaults()).isDarkMode(); }
    void setUser(const User &user);

signals:
    void userChanged();
    void isDarkModeChanged();

private:
    explicit UserBloc(QObject *parent = nullptr);
    User m_user = User::initial();
};
