#pragma once

#include "modules/account/user.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>

// The checks of the sign-in, registration and recovery forms. Each returns the message to show
// under its field, or an empty text when the value passes.
namespace auth_form {

inline constexpr int kPhoneMaxLength = 11;
inline constexpr int kCodeMaxLength = 10;
inline constexpr int kMinPasswordLength = 5;
inline constexpr int kMinCodeLength = 4;

QString phoneError(const QString &number);
// Sign-in only says that the password is short; the forms that set one name the minimum.
QString signInPasswordError(const QString &password);
QString newPasswordError(const QString &password);
// The repeat is checked only once a password has been typed.
QString repeatPasswordError(const QString &password, const QString &repeat);
QString nameError(const QString &name);
QString lastNameError(const QString &lastName);
QString codeError(const QString &code);

} // namespace auth_form

// What the three account forms share: the busy flag that spans one request and blocks a second
// submission, the field limits for the views, and the check on submit that shows each field's
// message and asks the view to focus the first field that failed.
class AuthFormController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(int phoneMaxLength READ phoneMaxLength CONSTANT)
    Q_PROPERTY(int codeMaxLength READ codeMaxLength CONSTANT)

public:
    using QObject::QObject;

    bool busy() const { return m_busy; }
    // Gives up waiting on the service: the request under way fails as cancelled, quietly.
    Q_INVOKABLE static void cancel();
    static int phoneMaxLength() { return auth_form::kPhoneMaxLength; }
    static int codeMaxLength() { return auth_form::kCodeMaxLength; }

signals:
    void busyChanged();
    void fieldsChanged();
    void errorsChanged();
    // A submission failed its checks: the view focuses this field (the screen's Field value).
    void focusRequested(int field);

protected:
    struct Check
    {
        int field;
        QString *error; // where the field's message is kept
        QString message;
    };

    void setBusy(bool busy);
    // Replaces the messages of the given fields; returns true when all of them pass.
    bool applyChecks(std::initializer_list<Check> checks);
    // Assigns a field's text, announcing the change.
    void setField(QString &field, const QString &text);
    // Awaits a sign-in or registration: on success hands the user to UserBloc (the token is
    // stored by then, so even when this screen has gone) and opens the dashboard; on failure
    // shows the service's text. The form is busy meanwhile.
    QCoro::Task<> completeSignIn(QCoro::Task<User> request);

private:
    bool m_busy = false;
};
