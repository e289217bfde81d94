#pragma once

#include "screens/auth/auth_form.h"

#include "services/detached_task.h"

#include <QCoroTask>

// Sign-in with the mobile number and the password. On success the user goes to UserBloc and the
// window moves on to the dashboard; a failure is shown as a toast with the service's text.
class LoginController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)

public:
    enum Field { Username, Password };
    Q_ENUM(Field)

    using AuthFormController::AuthFormController;

    const QString &username() const { return m_username; }
    void setUsername(const QString &text) { setField(m_username, text); }
    const QString &password() const { return m_password; }
    void setPassword(const QString &text) { setField(m_password, text); }
    const QString &usernameError() const { return m_usernameError; }
    const QString &passwordError() const { return m_passwordError; }

    // The "ورود" button and Enter in the password field.
    Q_INVOKABLE void onLoginTap() { startDetached(login(), "sign-in"); }
    Q_INVOKABLE void openRecovery();
    Q_INVOKABLE void openRegister();
    // Back on the sign-in screen: leave the application only once the user confirms.
    Q_INVOKABLE void requestExit();

    // Checks the form and signs in; does nothing while a sign-in is under way.
    QCoro::Task<> login();
    QCoro::Task<> askToExit();

signals:
    void exitRequested(); // the user confirmed leaving the application

private:
    bool validate();

    QString m_username;
    QString m_password;
    QString m_usernameError;
    QString m_passwordError;
    bool m_asking = false;
};
