#pragma once

#include "screens/auth/auth_form.h"

#include "services/detached_task.h"

#include <QCoroTask>

// Registration with name, last name, mobile number and password (typed twice). On success the
// new user is signed in like after sign-in.
class RegisterController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString repeatPassword READ repeatPassword WRITE setRepeatPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString lastNameError READ lastNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString repeatPasswordError READ repeatPasswordError NOTIFY errorsChanged)

public:
    enum Field { Name, LastName, Username, Password, RepeatPassword };
    Q_ENUM(Field)

    using AuthFormController::AuthFormController;

    const QString &name() const { return m_name; }
    void setName(const QString &text) { setField(m_name, text); }
    const QString &lastName() const { return m_lastName; }
    void setLastName(const QString &text) { setField(m_lastName, text); }
    const QString &username() const { return m_username; }
    void setUsername(const QString &text) { setField(m_username, text); }
    const QString &password() const { return m_password; }
    void setPassword(const QString &text) { setField(m_password, text); }
    const QString &repeatPassword() const { return m_repeatPassword; }
    void setRepeatPassword(const QString &text) { setField(m_repeatPassword, text); }
    const QString &nameError() const { return m_nameError; }
    const QString &lastNameError() const { return m_lastNameError; }
    const QString &usernameError() const { return m_usernameError; }
    const QString &passwordError() const { return m_passwordError; }
    const QString &repeatPasswordError() const { return m_repeatPasswordError; }

    // The "ثبت نام" button and Enter in the last field.
    Q_INVOKABLE void onSignupTap() { startDetached(signup(), "registration"); }
    Q_INVOKABLE void openLogin();
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void openPrivacy();
    // Back leads to sign-in rather than to the page below.
    Q_INVOKABLE void back() { openLogin(); }

    // Checks the form and registers; does nothing while a registration is under way.
    QCoro::Task<> signup();

private:
    bool validate();

    QString m_name;
    QString m_lastName;
    QString m_username;
    QString m_password;
    QString m_repeatPassword;
    QString m_nameError;
    QString m_lastNameError;
    QString m_usernameError;
    QString m_passwordError;
    QString m_repeatPasswordError;
};
