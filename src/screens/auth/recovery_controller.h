#pragma once

#include "screens/auth/auth_form.h"

#include <QCoroTask>

// Password recovery in two steps: the mobile number asks the service for a one-time code
// (step 0); the code and a new password, typed twice, set the password (step 1). The step only
// moves forward; the number is locked once the code has been sent.
class RecoveryController : public AuthFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString repeatPassword READ repeatPassword WRITE setRepeatPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString repeatPasswordError READ repeatPasswordError NOTIFY errorsChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY stepChanged)

public:
    enum Field { Username, Code, Password, RepeatPassword };
    Q_ENUM(Field)

    using AuthFormController::AuthFormController;

    int step() const { return m_step; }
    const QString &username() const { return m_username; }
    // The number is locked once the code has been sent for it.
    void setUsername(const QString &text);
    const QString &code() const { return m_code; }
    void setCode(const QString &text) { setField(m_code, text); }
    const QString &password() const { return m_password; }
    void setPassword(const QString &text) { setField(m_password, text); }
    const QString &repeatPassword() const { return m_repeatPassword; }
    void setRepeatPassword(const QString &text) { setField(m_repeatPassword, text); }
    const QString &usernameError() const { return m_usernameError; }
    const QString &codeError() const { return m_codeError; }
    const QString &passwordError() const { return m_passwordError; }
    const QString &repeatPasswordError() const { return m_repeatPasswordError; }
    QString buttonText() const;

    // The main button and Enter in the step's last field: asks for the code or sets the password.
    Q_INVOKABLE void onSubmitTap();
    Q_INVOKABLE void openLogin();
    // Back leads to sign-in rather than to the page below.
    Q_INVOKABLE void back() { openLogin(); }

    // Step 0: checks the number and asks for a code.
    QCoro::Task<> checkUsername();
    // Step 1: checks the form and sets the new password.
    QCoro::Task<> resetPassword();

signals:
    void stepChanged();

private:
    int m_step = 0;
    QString m_username;
    QString m_code;
    QString m_password;
    QString m_repeatPassword;
    QString m_usernameError;
    QString m_codeError;
    QString m_passwordError;
    QString m_repeatPasswordError;
};
